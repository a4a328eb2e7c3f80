#pragma once
// What a line typed into the chat window does when the player presses Return: the
// channel prefix it starts with, a whisper, or a slash command the client carries out or
// lets through to the server by the player's account class. One function from the line
// and the state it reads to what goes out, the lines printed, the prefix kept for the next
// line and the ring of whisper partners; the chat window applies the result. Portable: no
// Windows header.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "handlers/WhisperRing.h"
#include "world/Hook.h"

// Another character in the scene, as the commands that name one find it.
struct ChatSceneCharacter
{
    std::string name;
    uint16_t clientIndex = 0;
    uint32_t characterNumber = 0;
};

// The state the submission reads.
struct ChatSubmitContext
{
    uint16_t race = 0;                  // the own race word (rights and account class)
    uint32_t ownCharacterNumber = 0;
    uint32_t brigadeNumber = 0;         // 0: no brigade
    int brigadeRank = 0;                // 1: commander
    bool brigadeRecord = false;         // the brigade page holds the own brigade
    uint32_t brigadeCommander = 0;      // that record's commander number
    int brigadeWar = 0;                 // a brigade war runs
    int formationRole = 0;              // 0 none, 1 leader, 2 member
    uint16_t map = 0;
    uint16_t channel = 0;
    float position[3] = {};
    std::vector<ChatSceneCharacter> characters;   // in the scene's order
    int voiceState = 0;                 // 0 idle, 6 no voice program
    int formationVoice = 0;             // a formation voice chat runs
    int brigadeVoice = 0;               // a brigade voice chat runs
    int acceptFight = 1;
    int acceptTrade = 1;
    WhisperRing ring;                   // updated in place by a whisper
};

// A message that goes out: a chat line through the IM socket's chat sender (type,
// addressee for a whisper, text), or a request with its whole body on either link.
struct ChatOutMessage
{
    enum Kind { kChat, kRequest } kind = kChat;
    bool field = false;
    uint16_t type = 0;
    std::string addressee;
    std::string text;
    std::vector<uint8_t> body;
};

struct ChatOutLine
{
    std::string text;
    uint32_t colour = 0;
    int kind = 0;
};

// The voice-chat step a command asks for.
enum class ChatVoiceRequest
{
    kNone,
    kCall,              // a one-to-one call to `voicePartner`
    kFormationCall,     // box 51 asked, `groupSetting` the group size setting
    kBrigadeCall,       // box 54 asked
    kEndGroup,          // the running formation or brigade voice chat ends
    kEndCall,           // the running one-to-one call ends
};

struct ChatSubmitResult
{
    std::vector<ChatOutMessage> messages;   // in sending order
    std::vector<ChatOutLine> lines;
    char keptPrefix = 0;                    // 0: none
    bool keepText = false;                  // a whisper without text: the line stays as typed

    ChatVoiceRequest voice = ChatVoiceRequest::kNone;
    std::string voicePartner;
    int groupSetting = 0;

    bool clearAll = false;                  // "/initchat"
    bool listSignBoard = false;             // "/Noticeboard"
    bool hideFormationWindow = false;       // after a formation battle request
    bool raiseMoveCountdown = false;        // after a duel request: the move report waits 20 s
    std::string showCharacter;              // "/whoareYou": the user information window
    bool partyWarp = false;                 // "/move": the formation warp to `partyWarpMap`
    std::string partyWarpMap;
    int acceptFight = -1;                   // new values, -1 unchanged
    int acceptTrade = -1;
    int closeWindowMode = -1;
};

// The line as typed (zero-terminated, at most 100 bytes are read).
ChatSubmitResult SubmitChatLine(const char* line, ChatSubmitContext& context);

// The account class whose command list applies to a race word: 'A' every command
// (administrators and game masters), else 'M', 'G', 'N' or 'D'.
char ChatCommandClass(uint16_t race);
// Whether the class's list lets the command word through (ignoring case).
bool ChatCommandAllowed(char commandClass, const std::string& word);

// What applying a submission reaches outside the chat window: the sockets, the chat sink and
// the windows of other components. The application binds it; the chat window's SubmitInput
// uses it.
struct ChatSubmitHost
{
    // The state the submission reads (all but the chat window's own switches).
    CHook<void(ChatSubmitContext* context)> fillContext{"ChatSubmit.fillContext"};
    // A chat line through the IM socket (whisper addressee or empty).
    CHook<void(uint16_t type, const char* addressee, const char* text)> sendChat{"ChatSubmit.sendChat"};
    CHook<int(uint16_t type, const void* body, size_t length)> sendField{"ChatSubmit.sendField"};
    CHook<int(uint16_t type, const void* body, size_t length)> sendIm{"ChatSubmit.sendIm"};
    CHook<void(const char* text, uint32_t colour, int lineKind)> print{"ChatSubmit.print"};
    // A question box with a time-out in seconds.
    CHook<void(int kind, const char* text, int timeoutSeconds)> openBox{"ChatSubmit.openBox"};
    // The message-box manager's close-window mode.
    CHook<void(int mode)> setBoxCloseWindowMode{"ChatSubmit.setBoxCloseWindowMode"};
    // The position report waits at least 20 seconds after a duel request.
    CHook<void()> raiseMoveCountdown{"ChatSubmit.raiseMoveCountdown"};
    CHook<void(const char* map)> requestPartyWarp{"ChatSubmit.requestPartyWarp"};
    CHook<void()> hideFormationWindow{"ChatSubmit.hideFormationWindow"};
    CHook<void()> listSignBoard{"ChatSubmit.listSignBoard"};
    CHook<void(const char* name)> showCharacter{"ChatSubmit.showCharacter"};
};

extern ChatSubmitHost g_chatSubmitHost;
