// Items on the field: shown, hidden (flying to their picker), picked up by the own craft,
// or refused. The scene's field items and drop objects, the item store and the messages
// are reached through the host.
#include "handlers/BodyReader.h"
#include "handlers/HandlerHost.h"
#include "handlers/ItemWorldBodies.h"
#include "handlers/ServerHandlers.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemRecord.h"

#include <cstdio>

namespace
{
constexpr uint32_t kPickedUpColour = 0xFFFF;
constexpr uint32_t kRefusedColour = 0xFFF6;

// The item's name, which the record keeps in a fixed field that need not end.
void CopyName(const ItemInfo& info, char (&out)[sizeof(ItemInfo::name) + 1])
{
    size_t i = 0;
    for (; i < sizeof info.name && info.name[i] != '\0'; ++i)
        out[i] = info.name[i];
    out[i] = '\0';
}
}  // namespace

namespace Handlers
{

void OnItemShowItem(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcItemShowItem message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    if (message.dropForm == 0)
        host.AddDroppedItem(body, int(sizeof message));
    else
        host.AddShownDropObject(body, int(sizeof message));
}

void OnItemHideItem(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcItemHideItem message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    if (host.HasFieldItem(message.uniqueNumber)) {
        if (host.HandFieldItemTo(message.uniqueNumber, message.pickerIndex))
            return;
        host.HideFieldItem(message.uniqueNumber);
    }
    host.RemoveDropObject(message.uniqueNumber);
}

// The own pick-up: a held-item record of the length its kind needs must follow whole;
// anything shorter adds nothing.
void OnItemGetItemOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcItemGetItemOk message;
    if (!reader.Read(&message))
        return;
    const CharacterRecord* own = host.OwnRecord();
    if (own == nullptr || own->clientIndex != message.clientIndex || !host.HasFieldItem(message.fieldItemUniqueNumber))
        return;
    const size_t available = reader.Length() - sizeof message;
    if (message.count == 0 || message.count > available)
        return;
    const uint8_t* record = body + sizeof message;
    if (message.count < ItemRecordLengthOfKind(record[0]))
        return;
    if (const ItemInfo* info = host.ItemRecord(message.itemNumber)) {
        char name[sizeof(ItemInfo::name) + 1];
        CopyName(*info, name);
        char text[128];
        if (IsCountableItemKind(info->kind))
            std::snprintf(text, sizeof text, "Acquired %s(%d).", name, int(message.itemCount));
        else
            std::snprintf(text, sizeof text, "Acquired %s.", name);
        host.AddMessage(text, kPickedUpColour, 0);
    }
    host.AddStoreItem(record, int(message.count));
    host.RefreshItemWindows();
    host.HandFieldItemTo(message.fieldItemUniqueNumber, message.clientIndex);
    host.PlaySound(0, 1);
}

void OnItemGetItemFail(IHandlerHost& host, const uint8_t* body, int length)
{
    (void)body;
    (void)length;
    host.AddMessage("Cannot acquire corresponding item.", kRefusedColour, 0);
}

}  // namespace Handlers
