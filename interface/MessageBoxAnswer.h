#pragma once
// What answering a message box does, worked out from the box and the facts of the client
// it reads: the messages to send (socket, type, body bytes), the lines to print and the
// calls on the windows and managers that act. Building the answer touches nothing, so it
// can be checked and fuzzed on its own; CMessageBox carries the plan out. Portable.
#include "world/Hook.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class AnswerSocket : uint8_t {
    Field,      // the field server
    Im,         // the IM server
    Voice,      // WM_COPYDATA to the voice-chat program (type = the data word)
};

struct AnswerMessage {
    AnswerSocket socket;
    uint16_t type;
    std::vector<uint8_t> body;
};

struct AnswerLine {
    std::string text;
    uint32_t colour;
    int lineKind;
};

// A call on the component that acts on the answer; a and b are its numbers, text its text.
enum class AnswerCall : uint8_t {
    CloseBox,                   // a = kind
    OpenBox,                    // a = kind, b = param1, text
    FormationAnswerInvitation,  // a = 0 accept, 1 reject
    FormationCreate,
    FormationExpel,
    FormationLeave,
    FormationDelegate,
    FormationInvite,            // text = the invite name
    FormationSetShown,          // a = flag
    FormationVoiceClosed,
    BrigadeUploadMark,          // text = file name
    BrigadeRequestInfo,         // a = brigade number
    BrigadeVoiceClosed,
    TradeRequest,               // text = partner name
    TradeAccept,
    TradeReject,
    TradeOk,
    TradeCancel,
    TradeTransItem,             // a = count
    ClearPickMode,
    TextInputOff,
    ShopSellItem,               // a = count, b = the item's unique number
    InventoryThrowAway,         // a = count
    InventoryForgetPending,
    InventoryClearWaitValues,
    ClearDuelPending,
    EndReturnToCity,            // the return-to-city flag and its body-condition effect
    SelectScreenClearDeleting,
    BlockInputUntilAnswer,
    CreationWindowReset,
    SetGameState,               // a = state
    RaiseDuelCooldown,          // a = seconds
    SetWarpState,               // a = state
    LaboratoryPutIn,            // a = count
    LaboratoryForget,
    WarehouseDeposit,           // a = count (b = 1: the own SPI item)
    WarehouseWithdraw,          // a = count
    MissionEmptySlot,
    ShowHelpWindow,
    FriendDeleteConfirmed,
    RejectDeleteConfirmed,
    CharacterInfoThrowAway,
    CharacterInfoForget,
    VoiceState,                 // a = state word, b = initiator flag
    VoiceGroupMode,             // a = mode
    VoicePartner,               // text = partner name
    VoiceHangUp,
    CashShopPurchase,
    ChatFacility,
    QuestRequestStart,          // a = quest number, text = coupon
    MusicRescan,                // text = search path
    MusicDeleteSelected,
    SystemMenuCountdownCleared,
    ToggleStop,
    MissionStart,               // a = quest number
    SkillAnswerConfirmUse,      // a = 0 accept, 1 refuse
    OfferReturnToCity,
    CloseOwnShop,               // the shop object closing, then CloseBazaar(0)
    ShopNoticeFlag,             // a = flag
    ShopConfirm,                // a = 1
    ResetChatInput,             // chat inputs reset, text input off, edit maximum 100
};

// The call's name as written above, for reports.
const char* AnswerCallName(AnswerCall call);

struct AnswerCallRecord {
    AnswerCall call;
    int64_t a = 0;
    int64_t b = 0;
    std::string text{};
};

struct AnswerPlan {
    std::vector<AnswerMessage> messages;
    std::vector<AnswerLine> lines;
    std::vector<AnswerCallRecord> calls;
};

// A character found in the scene by name.
struct FoundCharacter {
    int found = 0;
    uint16_t clientIndex = 0;
    int sameInfluence = 0;
    int matchingByte = 0;       // compared with the application's duel mode word
};

// Everything an answer reads. The box fills its own part; the rest comes from the client.
struct AnswerFacts {
    int kind = 0;
    int cancel = 0;                 // 0 = OK
    std::string input;              // typed text with its cursor
    int32_t numberValue = 0;
    int32_t selectedChoice = -1;
    uint32_t param1 = 0, param2 = 0, param3 = 0, param4 = 0;

    // The own character.
    uint16_t clientIndex = 0;
    uint32_t accountNumber = 0;
    std::string ownName;
    uint32_t characterNumber = 0;
    uint32_t brigadeNumber = 0;
    uint64_t formationId = 0;
    uint64_t bodyCondition = 0;

    // The application and the windows.
    uint32_t applicationAccountNumber = 0;
    int kind0BoxOpen = 0;
    int kind1BoxOpen = 0;
    int leadsFormation = 0;
    int inFormation = 0;
    int voiceCallRunning = 0;
    uint32_t voiceCallWord = 0;
    int brigadeRank = 0;
    int duelMode = 0;
    int leaveIsExit = 0;            // kind 81: 1 game exit, 0 log-off
    // The item of param1 (kinds 22, 23, 46, 48, 49) and the windows it goes to.
    int itemKnown = 0;
    int32_t itemCount = 0;
    int itemWorn = 0;
    int32_t itemKind = 0;
    uint64_t itemUnique = 0;
    int openBuildingKind = -1;      // kind of the building open in the city frame, -1 none
    int warehouseTab = 0;
    uint32_t ownSpi = 0;
    int laboratoryOpen = 0;
    int32_t laboratoryPendingCount = 0;
    int32_t missionListSlot = 30;
    // Kind 38: the selected slot's character.
    std::string slotCharacterName;
    uint32_t slotCharacterNumber = 0;
    // Kind 67: the earliest setting time of the city war (year, month, day, hour, minute).
    int warEarliest[5] = {};
    // Kind 78: the current directory.
    std::string currentDirectory;

    // The scene's character of a name and the creation rule for names, bound by the
    // client's facts. Unbound, each reports its name once and the answer reads as no
    // character found and a wrong name.
    CHook<FoundCharacter(const std::string& name)> findCharacter{"AnswerFacts.findCharacter"};
    CHook<int(const std::string& name)> isValidName{"AnswerFacts.isValidName"};
};

// The input groups whose answer also resets the chat inputs.
bool IsTextInputKind(int kind);
bool IsNumberInputKind(int kind);

AnswerPlan BuildBoxAnswer(const AnswerFacts& facts);

// Copies text into a zero-padded field of size bytes: at most size - 1 bytes, never the
// first byte of a double-byte character without its second.
void CopyTextField(uint8_t* field, size_t size, const std::string& text);

// Minutes since 1 Jan 1970 of a calendar date-time, or -1 when a field is out of range.
int64_t CalendarMinutes(int year, int month, int day, int hour, int minute);
