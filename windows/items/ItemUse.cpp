// Using an item: the inventory's double click, a quick slot and an empty weapon come here,
// and the item's kind and first option code choose the request, the question or the
// notice. The effects themselves arrive later from the server.
#include "windows/items/InventoryWindow.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemStore.h"
#include "net/MessageTypes.h"
#include "windows/items/InventoryRequests.h"

#include <cstdio>
#include <cstring>

namespace {

// An energy item whose first option has this code asks which stat to reset instead of being used
// at once.
constexpr uint8_t kStatReset = 102;

// strnlen stops at the end of the array, so a name that fills the whole field without a terminator
// is still measured correctly. Callers print it with %.*s for the same reason.
int ItemNameLength(const ItemInfo& record)
{
    return int(strnlen(record.name, sizeof record.name));
}

} // namespace

// Builds the body in a local 32-byte buffer, so bodyLength must not exceed 32; the callers here
// pass 8, 16, 24 or 32. The item is read without a check and must not be null. An unbound client
// index hook counts as index 0, and without a send hook nothing goes out.
void CInventoryWindow::SendUse(uint16_t type, CItemInstance* item, size_t bodyLength, bool withIndex)
{
    uint8_t body[32];
    const size_t length = MakeItemUseBody(body, bodyLength, withIndex,
                                          host.clientIndex ? host.clientIndex() : 0, item->uniqueNumber);
    if (host.send)
        host.send(type, body, length);
}

void CInventoryWindow::UseItem(CItemInstance* item)
{
    if (item == nullptr)
        return;
    // The record can be null, so each branch that reads it checks first. Kinds that only send a
    // request need just the item's unique number and go ahead without a record.
    const ItemInfo* record = Info(item->itemNumber);
    switch (item->kind) {
    case ITEMKIND_ENERGY:
        if (record != nullptr)
            UseEnergy(item, *record);
        return;
    case ITEMKIND_CARD:
        if (record != nullptr)
            UseCard(item, *record);
        return;
    case ITEMKIND_ENCHANT:
    case ITEMKIND_TANK:
    case ITEMKIND_GAMBLE:
        return;   // used in the laboratory
    case ITEMKIND_BULLET:
        if (record != nullptr)
            UseBullet(item, *record);
        else
            Print("There is no weapon to load these bullets.", kItemServerColour);
        return;
    case ITEMKIND_INFLUENCE_BUFF:
        SendUse(T_FC_ITEM_USE_INFLUENCE_BUFF, item, 8, false);
        return;
    case ITEMKIND_INFLUENCE_GAMEEVENT:
        SendUse(T_FC_ITEM_USE_INFLUENCE_GAMEEVENT, item, 8, false);
        return;
    case ITEMKIND_RANDOMBOX:
        SendUse(T_FC_ITEM_USE_RANDOMBOX, item, 8, false);
        // Everything but mouse moves waits for the box's answer.
        if (host.clearInputReady)
            host.clearInputReady();
        return;
    case ITEMKIND_SKILL_SUPPORT_ITEM:
        SendUse(T_FC_ITEM_USE_SKILL_SUPPORT_ITEM, item, 16, true);
        return;
    default: {
        char text[96];
        // A missing record prints with precision 0, which leaves the brackets empty. snprintf cuts
        // the notice to 95 characters if the name is long.
        std::snprintf(text, sizeof text, "[ %.*s ] is not a usable item.", record != nullptr ? ItemNameLength(*record) : 0,
                      record != nullptr ? record->name : "");
        Print(text, kItemRefusalColour);
        return;
    }
    }
}

// Sends the request at once unless the first option is the stat reset. That one opens box 80 with
// six choices and sends nothing here, because the stat is not known yet.
void CInventoryWindow::UseEnergy(CItemInstance* item, const ItemInfo& record)
{
    if (record.options[0].code != kStatReset) {
        SendUse(T_FC_ITEM_USE_ENERGY, item, 24, true);
        ClearTextTooltip();
        return;
    }
    // While the question is already open, a second use must not refill its choices or open another
    // box.
    if (host.isBoxOpen && host.isBoxOpen(80))
        return;
    if (host.clearChoices)
        host.clearChoices();
    static const char* const kStats[6] = {"Attack", "defense", "Fuel", "Spirit", "Agility", "Shield"};
    if (host.addChoice)
        for (const char* stat : kStats)
            host.addChoice(stat, 2);
    // The box takes 32-bit parameters, so the 64-bit unique number travels as a low and a high
    // half: 0x0000000500000007 becomes 7 and 5. The order matters to whoever joins them again.
    if (host.addBox)
        host.addBox("Choose tha stat that you want to initialize.", 80, 0, 0, uint32_t(item->uniqueNumber),
                    uint32_t(item->uniqueNumber >> 32));
}

// The first option code decides between a request sent at once and a box that asks first. Boxes
// carry the card's unique number in two halves, so the answer can still name the card.
void CInventoryWindow::UseCard(CItemInstance* item, const ItemInfo& record)
{
    const uint32_t low = uint32_t(item->uniqueNumber), high = uint32_t(item->uniqueNumber >> 32);
    switch (record.options[0].code) {
    case 110:
        SendUse(T_FC_ITEM_USE_CARDITEM_GUILDSUMMON, item, 32, false);
        return;
    case 111:
        if (host.openCommunityPage2)
            host.openCommunityPage2();
        if (host.setTargetChoice)
            host.setTargetChoice();
        if (host.addBox)
            host.addBox("Enter the unit that you want to summon.", 75, 0, 0, low, high);
        return;
    case 112:
        SendUse(T_FC_ITEM_USE_CARDITEM_RESTORE, item, 32, false);
        return;
    case 113:
        if (host.setTargetChoice)
            host.setTargetChoice();
        if (host.addBox)
            host.addBox("Enter the unit that you want to execute the rebirth on.", 74, 0, 0, low, high);
        return;
    case 114:
        if (host.openCommunityPage2)
            host.openCommunityPage2();
        if (host.setTargetChoice)
            host.setTargetChoice();
        // Unlike codes 111 and 113, this one opens no box: the request leaves right after the
        // target choice is set.
        SendUse(T_FC_ITEM_USE_CARDITEM_GUILD, item, 8, false);
        return;
    case 115:
        SendUse(T_FC_ITEM_USE_CARDITEM_MONSTERSUMMON, item, 8, false);
        return;
    case 116:
        // The doubled backslash puts the two characters \r into the text, not a carriage return.
        if (host.addBox)
            host.addBox("Please enter new character's name(\\rLogged off when changed\\r)", 82, 0, 0, low, high);
        return;
    case 165: {
        char text[128];
        std::snprintf(text, sizeof text, "Are you sure you want to exchange the %.*s Killmark for EXP?",
                      ItemNameLength(record), record.name);
        if (host.addBox)
            host.addBox(text, 96, 0, 0, low, high);
        return;
    }
    default:
        SendUse(T_FC_ITEM_USE_ITEM, item, 16, true);
        ClearTextTooltip();
        return;
    }
}

void CInventoryWindow::UseBullet(CItemInstance* item, const ItemInfo& record)
{
    const bool primary = host.hasWeapon && host.hasWeapon(0);
    const bool secondary = host.hasWeapon && host.hasWeapon(1);
    if (!primary && !secondary) {
        Print("There is no equipped item.", kItemServerColour);
        return;
    }
    CItemStore* store = Store();
    CItemInstance* target = nullptr;
    const ItemInfo* targetRecord = nullptr;
    // Position 2 is tried before 4 and the first weapon with the same match code wins. If both
    // fit, only the one in position 2 is tested for being full.
    for (int position : {2, 4}) {
        CItemInstance* weapon = store != nullptr ? store->ItemAtPosition(position) : nullptr;
        const ItemInfo* weaponRecord = weapon != nullptr ? Info(weapon->itemNumber) : nullptr;
        if (weaponRecord != nullptr && weaponRecord->bulletMatchCode == record.bulletMatchCode) {
            target = weapon;
            targetRecord = weaponRecord;
            break;
        }
    }
    if (target == nullptr) {
        Print("There is no weapon to load these bullets.", kItemServerColour);
        return;
    }
    // For a weapon this record field is its full load: with 200 there, a count of 200 stops here
    // and 199 goes on.
    if (target->count == int32_t(targetRecord->bulletsOrGroundSpeed)) {
        Print("Bullets have already been reloaded.", kItemServerColour);
        return;
    }
    // The request names the bullets, not the weapon; the search above only decides whether to send
    // or which notice to print.
    SendUse(T_FC_ITEM_USE_ITEM, item, 16, true);
    ClearTextTooltip();
}
