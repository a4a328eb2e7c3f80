// Small field messages that change state other parts read: the current map's war state,
// the premium card, a city's new occupier, the account number for the voice-chat program,
// and the tutorial's monster deaths and skip.
#include <cstdio>
#include <cstring>

#include "handlers/BodyReader.h"
#include "handlers/ConnectionHandlers.h"
#include "handlers/ServerHandlers.h"

namespace Handlers
{
void OnInfoGetCurrentMapInfoOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcInfoGetCurrentMapInfoOk info;
    if (!CBodyReader(body, length).Read(&info))
        return;
    // Any non-zero byte is stored as 1, so a warMode of 3 gives 1. Without war mode in the host
    // the byte is ignored, but the city war value below is still taken.
    if (host.WarModeAvailable())
        host.SetWarMode(info.warMode != 0 ? 1 : 0);
    if (OwnCraftValues* craft = host.OwnCraft())
        craft->cityWar = info.cityWar;
}

void OnCharacterCashPremiumCardInfo(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterCashPremiumCardInfo card;
    if (!CBodyReader(body, length).Read(&card))
        return;
    // Input is released before the record is looked at, so it becomes ready even when there is no
    // own record and the card is dropped.
    host.SetInputReady(1);
    if (host.OwnRecord() != nullptr)
        StorePremiumCardInfo(host, card.card);
}

// Replaces the whole stored card, so the bytes in the kept arrays travel along with membership and
// expiry.
void StorePremiumCardInfo(IHandlerHost& host, const PremiumCardInfo& card)
{
    host.App().premiumCard = card;
}

void OnCityWarMonsterDead(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCityWarMonsterDead notice;
    if (!CBodyReader(body, length).Read(&notice))
        return;
    // Both texts need the map's name, so an unknown map drops the whole notice, including the city
    // war change further down.
    const char* mapName = host.GetMapName(notice.mapIndex);
    if (mapName == nullptr)
        return;
    char text[256];
    if (notice.guildUniqueNumber == 0) {
        std::snprintf(text, sizeof text, "\"NPC\" has presently occupied \"%s\".", mapName);
    } else {
        // The name is a fixed 32-byte field that need not end in a zero, so it goes through
        // CopyFieldText before %s sees it.
        char guild[sizeof notice.guildName];
        CopyFieldText(guild, notice.guildName);
        std::snprintf(text, sizeof text, "\"%s\" brigade has presently occupied \"%s\".", guild,
                      mapName);
    }
    host.AddMessage(text, 0xFFB4FF, 0);
    const CharacterRecord* record = host.OwnRecord();
    // The notice line is shown for every known map, but the state changes only for the map the own
    // character is on.
    if (record != nullptr && record->mapIndex == notice.mapIndex) {
        if (OwnCraftValues* craft = host.OwnCraft())
            craft->cityWar = 2;
        host.SetCityWarFlag(2);
    }
}

void OnCharacterGetAccountUniqueNumberOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterGetAccountUniqueNumberOk account;
    if (!CBodyReader(body, length).Read(&account))
        return;
    // The field lies in a packed struct; the local copy gives the call an aligned address.
    const uint32_t number = account.accountUniqueNumber;
    host.SendVoiceCommand(kVoiceAccountCommand, &number, sizeof number);
}

void OnMonsterTutorialMonsterDeadNotify(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcMonsterTutorialMonsterDeadNotify dead;
    if (CBodyReader(body, length).Read(&dead))
        host.OnTutorialMonsterDead(dead.clientIndex);
}

void OnCharacterTutorialSkipOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterTutorialSkipOk skip;
    if (!CBodyReader(body, length).Read(&skip))
        return;
    // The body carries 32 bits, the record keeps 16: 65537 would become 1.
    const uint16_t mapIndex = uint16_t(skip.mapIndex);
    host.SetInputReady(1);
    // The record must hold the new map before the loader starts, since that call is given no map
    // number.
    if (CharacterRecord* record = host.OwnRecord())
        record->mapIndex = mapIndex;
    host.InitLoadingScreen();
    host.StartMapLoaderForOwnMap();
    host.SetGameState(6);
}
}  // namespace Handlers
