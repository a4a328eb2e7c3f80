/*
 * Turns an error message from either link into what the player sees and undoes what the refused
 * request had begun. OnError first ends waits and returns items, then both handlers look for a row
 * by error code and, only if none matches, by refused request. The matching row goes through
 * RunReaction, which shows its texts and may act on windows, the bazaar or the game itself.
 * Administrators also get the names of the request and the error. When the message asks for it,
 * the link is closed last and the game ends.
 */
#include "handlers/ErrorHandlers.h"

#include <cstdio>

#include "handlers/BodyReader.h"
#include "handlers/ErrorTables.h"
#include "handlers/ServerHandlers.h"
#include "net/MessageTypes.h"

namespace
{
constexpr uint32_t kPinkColour = 0xFFB4FF;
constexpr uint32_t kNoticeColour = 0xFFF6;
constexpr const char* kLostText =
    "Your connection to the server has been lost. The game will now be terminated.";

// Requests whose refusal ends the server wait.
constexpr uint16_t kWaitingRequests[] = {
    0x3228, 0x323F, 0x3608, 0x3617, 0x3913, 0x3920, 0x3934, 0x4005, 0x4007, 0x400E, 0x4200, 0x4204,
    0x4215, 0x4B03, 0x4B05, 0x4B07, 0x4B09, 0x4B0C, 0x4B23, 0x4B25, 0x4B27, 0x4B29, 0x4B2B,
};

// Either of two bits in race is enough: 0x080 and 0x100 both pass, 0x040 does not. Without an own
// record the answer is false, so the plain texts are used.
bool IsAdministrator(IHandlerHost& host)
{
    const CharacterRecord* record = host.OwnRecord();
    return record != nullptr && (record->race & 0x180) != 0;
}

void EndServerWait(IHandlerHost& host)
{
    host.SetInputReady(1);
    host.SetWaitPhase(-4.0f);
}

// A box number of 0 or more opens a box and leaves colour unused; a negative one writes a message
// line. Null text shows nothing, so a row can leave out its second text.
void Print(IHandlerHost& host, const char* text, uint32_t colour, int8_t box)
{
    if (text == nullptr)
        return;
    if (box >= 0)
        host.AddBox(text, box);
    else
        host.AddMessage(text, colour, 0);
}

// Unless format is kErrorPlain, text is a printf format that takes one int: 3 for kErrorThree,
// otherwise value. Plain text skips snprintf, so a percent sign in it is shown as it stands.
void PrintFormatted(IHandlerHost& host, const char* text, uint8_t format, int32_t value,
                    uint32_t colour, int8_t box)
{
    if (text == nullptr || format == kErrorPlain) {
        Print(host, text, colour, box);
        return;
    }
    char line[256];
    std::snprintf(line, sizeof line, text, int(format == kErrorThree ? 3 : value));
    Print(host, line, colour, box);
}

// The refused warp's map: its required quest, or the fall-back texts. A map the client
// does not know is looked up without ending the game.
void PrintWarpQuest(IHandlerHost& host, const ErrorMessageBody& error, bool quietWithoutQuest)
{
    char quest[64] = {};
    // The map is the low 16 bits of param2: 0x00050BB8 gives 0x0BB8, map 3000. The result has
    // three outcomes: negative for no map, positive for a quest name, and 0 for a map without one.
    const int found = host.MapRequiredQuestName(uint16_t(error.param2 & 0xFFFF), quest, sizeof quest);
    if (found < 0) {
        host.AddMessage("You cannot warp right now.", kNoticeColour, 0);
    } else if (found > 0) {
        char line[160];
        std::snprintf(line, sizeof line, "Warp cannot be done until %s mission is solved.", quest);
        host.AddMessage(line, kNoticeColour, 0);
    } else if (!quietWithoutQuest) {
        host.AddMessage("Still in preparation.", kNoticeColour, 0);
    }
}

// Cases that return have done all their showing themselves. Those that break go on to the common
// texts at the end, so a new case must choose between the two.
void RunReaction(IHandlerHost& host, const ErrorMessageBody& error, const char* text,
                 const char* text2, uint32_t colour, int8_t box, uint8_t reaction, uint8_t format)
{
    switch (reaction) {
    case kErrorFatalText:
        host.FatalClose(text);
        return;
    case kErrorWarehouseRefresh:
        // The list is asked for again only when a warehouse move failed with that window still
        // open. The error text follows in either case.
        if (error.failedType == T_FC_STORE_MOVE_ITEM && host.IsBuildingWindowOpen(13))
            host.WarehouseRequestItems();
        break;
    case kErrorCreateNameTaken:
        if (host.HasSelectScreen())
            host.SetCreateNameState(3);
        return;
    case kErrorCreateStatBox:
        // A second refusal does not stack another box 40 on the first.
        if (host.HasSelectScreen() && !host.IsSelectBoxOpen(40))
            host.AddSelectBox(text, 40);
        return;
    case kErrorSelectBox:
        if (host.HasSelectScreen())
            host.AddSelectBox(text, box);
        return;
    case kErrorCloseBuilding:
        host.CityBuildingAction(2);
        break;
    case kErrorWarpQuest:
        PrintWarpQuest(host, error, false);
        return;
    case kErrorShopWarpQuest:
        PrintWarpQuest(host, error, true);
        return;
    case kErrorDialogBox:
        host.ShowDialogBoxError(text, text2);
        return;
    case kErrorNationName: {
        Print(host, text, colour, box);
        char nation[64] = {};
        // Only the low byte of param2 names the nation: 0x0102 gives 2. text2 serves as a format
        // with one %s for that name.
        host.CopyInfluenceName(nation, sizeof nation, uint32_t(error.param2 & 0xFF));
        char line[160];
        std::snprintf(line, sizeof line, text2, nation);
        Print(host, line, colour, box);
        return;
    }
    default:
        break;
    }
    PrintFormatted(host, text, format, error.param1, colour, box);
    Print(host, text2, colour, box);
    // These steps run after the texts, so the player's message is issued before the offer, the
    // closing or the refresh.
    if (reaction == kErrorReturnToCity)
        host.OfferReturnToCity();
    else if (reaction == kErrorCloseBazaar)
        host.CloseBazaar(1);
    else if (reaction == kErrorRefreshBazaar)
        host.RefreshVisitedBazaar();
}

// The first row with the code decides, and 1 is returned even if its text is null, which keeps the
// by-request search from running.
int ShowByCode(IHandlerHost& host, const ErrorMessageBody& error, const ErrorCodeRow* rows,
               size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const ErrorCodeRow& row = rows[i];
        if (row.code != error.errorCode)
            continue;
        const char* text = row.text;
        // onlyFor limits the main text to one or two requests; a 0 in the first place means no
        // limit. With {0x4005, 0}, a refused 0x4005 gets text and a refused 0x4007 gets otherText.
        if (row.onlyFor[0] != 0 && error.failedType != row.onlyFor[0] &&
            (row.onlyFor[1] == 0 || error.failedType != row.onlyFor[1]))
            text = row.otherText;
        RunReaction(host, error, text, row.text2, row.colour, kSinkLine, row.reaction, row.format);
        return 1;
    }
    return 0;
}

// The first fitting row wins, so a row for one particular code has to stand before the kAnyCode
// row of the same request. Without a match nothing is shown.
void ShowByRequest(IHandlerHost& host, const ErrorMessageBody& error, const ErrorRequestRow* rows,
                   size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const ErrorRequestRow& row = rows[i];
        if (row.request != error.failedType)
            continue;
        if (row.code != kAnyCode && row.code != int32_t(error.errorCode))
            continue;
        RunReaction(host, error, row.text, row.text2, kNoticeColour, row.box, row.reaction, row.format);
        return;
    }
}

void PrintAdminNames(IHandlerHost& host, const ErrorMessageBody& error)
{
    char line[256];
    std::snprintf(line, sizeof line, "ERR:(%s),(%s)", GetMessageTypeString(error.failedType),
                  GetErrorString(error.errorCode));
    host.AddMessage(line, kPinkColour, 0);
}
}  // namespace

namespace Handlers
{
int ShowFieldErrorByCode(IHandlerHost& host, const ErrorMessageBody& error)
{
    size_t count = 0;
    const ErrorCodeRow* rows = FieldErrorCodeRows(&count);
    return ShowByCode(host, error, rows, count);
}

void ShowFieldErrorByRequest(IHandlerHost& host, const ErrorMessageBody& error)
{
    // Steps of a few requests that come before their texts.
    switch (error.failedType) {
    case T_FC_CHARACTER_CREATE:
        EndServerWait(host);
        break;
    case T_FC_CHARACTER_DELETE:
        host.SetInputReady(1);
        break;
    case T_FC_ITEM_MIX_ITEMS:
        if (host.IsBuildingWindowOpen(11))
            host.LaboratoryReturnItems(11);
        break;
    case T_FC_REQUEST_REQUEST:
        // 5 is the formation-fight kind of the group requests; a refused brigade battle, kind 6,
        // leaves the page alone.
        if (error.param1 == 5)
            host.ShowFormationPage();
        break;
    default:
        break;
    }
    size_t count = 0;
    const ErrorRequestRow* rows = FieldErrorRequestRows(&count);
    ShowByRequest(host, error, rows, count);
}

int ShowImErrorByCode(IHandlerHost& host, const ErrorMessageBody& error)
{
    size_t count = 0;
    const ErrorCodeRow* rows = ImErrorCodeRows(&count);
    return ShowByCode(host, error, rows, count);
}

// The result is 0 whether or not a row matched, so it cannot tell a caller that something was
// shown.
int ShowImErrorByRequest(IHandlerHost& host, const ErrorMessageBody& error)
{
    size_t count = 0;
    const ErrorRequestRow* rows = ImErrorRequestRows(&count);
    ShowByRequest(host, error, rows, count);
    return 0;
}

void OnError(IHandlerHost& host, const uint8_t* body, int length)
{
    ErrorMessageBody error;
    if (!CBodyReader(body, length).Read(&error))
        return;
    const uint16_t request = error.failedType;
    // Done before any text is looked up, so input comes back even when the error has no row.
    for (uint16_t waiting : kWaitingRequests) {
        if (waiting == request) {
            EndServerWait(host);
            break;
        }
    }
    if ((request == T_FC_SKILL_USE_SKILL || request == T_FC_SKILL_PREPARE_USE) &&
        host.OwnRecord() != nullptr)
        host.CancelSkillByError(error.param1);
    if (request == T_FC_ITEM_USE_ENCHANT && host.IsBuildingWindowOpen(10))
        host.LaboratoryReturnItems(10);
    else if (request == T_FC_ITEM_MIX_ITEMS && host.IsBuildingWindowOpen(11))
        host.LaboratoryReturnItems(11);
    if (request == T_FC_EVENT_REQUEST_OBJECT_EVENT || request == T_FC_PARTY_REQUEST_PARTY_OBJECT_EVENT) {
        // The craft can be absent, in which case its reset is skipped. Leaving the formation does
        // not depend on it.
        if (OwnCraftValues* craft = host.OwnCraft()) {
            craft->effectState = 1000002;
            host.ClearCraftEffects();
            craft->flightState = 0;
            craft->landed = 0;
        }
        // The cancel is sent while the formation is still in force, and only then is it left
        // locally.
        if (host.IsFormationFlight()) {
            host.SendFormationCancel();
            host.LeaveFormationFlight();
            host.AddMessage("Out of formation flight.", kPinkColour, 0);
        }
    }
    if (request == T_FC_MOVE_ROLLING && error.errorCode == ERR_PROTOCOL_NOT_ENOUGH_ELAPSE_TIME)
        host.ResetAim();

    const bool administrator = IsAdministrator(host);
    if (administrator)
        PrintAdminNames(host, error);
    // The request table is only the fallback, so a code with a row of its own hides the request's
    // texts and its early steps.
    if (ShowFieldErrorByCode(host, error) == 0)
        ShowFieldErrorByRequest(host, error);

    // Reached after the error has been shown. The socket is closed before FatalClose, and only
    // administrators see the code, in hexadecimal.
    if (error.closeConnection != 0) {
        host.CloseFieldSocket();
        if (administrator) {
            char text[128];
            std::snprintf(text, sizeof text,
                          "Connection to the server has been lost. The game will be terminated. Terminated at [0x%x] ",
                          unsigned(error.errorCode));
            host.FatalClose(text);
        } else {
            host.FatalClose(kLostText);
        }
    }
}

// The IM counterpart has no request clean-up: it goes straight to the texts and closes only the IM
// socket, yet a closing error still ends the whole game.
void OnImError(IHandlerHost& host, const uint8_t* body, int length)
{
    ErrorMessageBody error;
    if (!CBodyReader(body, length).Read(&error))
        return;
    const bool administrator = IsAdministrator(host);
    if (administrator)
        PrintAdminNames(host, error);
    if (ShowImErrorByCode(host, error) == 0)
        ShowImErrorByRequest(host, error);
    if (error.closeConnection == 0)
        return;
    host.CloseImSocket();
    if (administrator) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "Connection to the server has been closed. Game will be terminated. Terminated at [0x%x] case T_ERROR:(IM) ",
                      unsigned(error.errorCode));
        host.FatalClose(text);
    } else {
        host.FatalClose(kLostText);
    }
}
}  // namespace Handlers
