/*
 * Turns one typed chat line into a ChatSubmitResult holding messages, lines to show and switches;
 * messages are collected here, not sent. SubmitChatLine builds a CSubmission, whose Run picks a
 * path by the first character. A slash line tries the client's own commands and then, if none
 * finished it, the account class filter on its way to the server. A star line goes to its own
 * channel or nowhere. Other lines go to a prefix channel, a whisper or, while m_sent is false, the
 * region. RunCommand must fill m_word and m_argument before a command method runs, since those
 * methods read them.
 */
#include "windows/community/ChatSubmission.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace
{
constexpr uint16_t kChatAll = 0x8100, kChatMap = 0x8101, kChatRegion = 0x8102, kChatPtop = 0x8103;
constexpr uint16_t kChatParty = 0x8104, kChatGuild = 0x8105, kChatSellAll = 0x8130, kChatCashAll = 0x8131;
constexpr uint16_t kChatInfluenceAll = 0x8132;
constexpr uint16_t kAdminCallCharacter = 0x8001, kAdminCallGuild = 0x8004;
constexpr uint16_t kGuildSetRank = 0x821D, kGuildSurrenderWar = 0x8225;
constexpr uint16_t kDuelRequest = 0x310D, kDuelSurrender = 0x3113, kBattleRequest = 0x3F00;

// Either bit is enough. Admin() tests this mask, and ChatCommandClass turns it into class 'A',
// which skips the filter table.
constexpr uint16_t kRaceAllCommands = 0x0080 | 0x0100;
constexpr uint16_t kRaceInfluenceChat = 0x0010 | 0x0020;
constexpr size_t kLineSize = 100;

constexpr uint32_t kVoiceRefusalColour = 0x0000FF;
constexpr int kVoiceRefusalKind = 6;
constexpr uint32_t kSwitchColour = 0xFFB4FF;

const char kNotReady[] = "Not in a proper state to voice chat.";

// The channel prefixes: who may use each, and the message it sends.
enum class Need { kNothing, kAdmin, kBrigade, kFormation };
struct PrefixRow
{
    char prefix;
    Need need;
    uint16_t type;
};
constexpr PrefixRow kPrefixes[] = {
    {'~', Need::kAdmin, kChatAll},     {'@', Need::kBrigade, kChatGuild},  {'#', Need::kFormation, kChatParty},
    {'!', Need::kNothing, kChatMap},   {'$', Need::kNothing, kChatSellAll}, {'&', Need::kNothing, kChatCashAll},
};

// The commands each account class may send to the server: the classes as letters.
struct ClassRow
{
    const char* word;
    const char* classes;
};
// The letters are the classes ChatCommandClass returns, without 'A', which never reaches the
// table. "/move" with "MGD" passes for M, G and D and is refused for N; a word without a row is
// refused for all four.
constexpr ClassRow kClassFilter[] = {
    {"/move", "MGD"},        {"/list", "M"},        {"/server", "M"},           {"/manpi", "MD"},
    {"/repairAll", "MD"},    {"/invisible", "M"},   {"/who", "MD"},             {"/whoareYou", "MGND"},
    {"/go", "MD"},           {"/ment", "MGND"},     {"/refusefight", "MGND"},   {"/refusetrade", "MGND"},
    {"/whisperChat", "MGND"}, {"/CloseWindow", "MGND"}, {"/OpenWindow", "MGND"}, {"/event", "M"},
    {"/premium", "M"},       {"/citywar", "M"},     {"/happyEvent", "M"},       {"/CallGM", "MGND"},
    {"/Noticeboard", "MGND"}, {"/DeleteNoticeboard", "MGND"}, {"/?", "N"},      {"/help", "N"},
    {"/command", "N"},       {"/PlayTime", "N"},    {"/senduser", "D"},         {"/info", "D"},
    {"/Time", "D"},          {"/summon", "D"},      {"/allSkill", "D"},         {"/delAllItem", "D"},
    {"/item", "D"},          {"/bullet", "D"},      {"/chargeBullet", "D"},     {"/banpi", "D"},
    {"/repairParam", "D"},   {"/musuk", "D"},       {"/invincible", "D"},       {"/level", "D"},
    {"/weather", "D"},
};

bool Same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

class CSubmission
{
public:
    // The line is cut to 100 bytes and strnlen reads no further; typed must not be null. The
    // context is kept by reference and must outlive the object.
    CSubmission(const char* typed, ChatSubmitContext& context) : m_context(context)
    {
        m_line.assign(typed, strnlen(typed, kLineSize));
    }

    ChatSubmitResult Run();

private:
    // kDone ends the command in the client. kFallThrough lets the search go on and, when no later
    // row finishes the command, leaves it to the class filter.
    enum Outcome { kDone, kFallThrough };
    using Command = Outcome (CSubmission::*)();
    struct CommandRow
    {
        // Places without a name are null, and ClientCommand skips them.
        const char* names[3];
        Command run;
    };
    static const CommandRow kCommands[];

    bool Admin() const { return (m_context.race & kRaceAllCommands) != 0; }
    bool Leader() const { return m_context.formationRole == 1; }
    bool BrigadeCommander() const
    {
        // Without a brigade record the answer is false, whatever number brigadeCommander holds.
        return m_context.brigadeRecord && m_context.brigadeCommander == m_context.ownCharacterNumber;
    }
    bool EitherVoiceFlag() const { return m_context.formationVoice == 1 || m_context.brigadeVoice == 1; }

    void Chat(uint16_t type, const std::string& text, const std::string& addressee = std::string());
    void Request(bool field, uint16_t type, std::vector<uint8_t> body);
    void Line(const char* text, uint32_t colour, int kind) { m_result.lines.push_back({text, colour, kind}); }

    bool Prefix(char c);
    bool Whisper();
    void RunCommand();
    bool ClientCommand();
    void PassedCommand();
    // The last character of the scene with that name (ignoring case), or null.
    const ChatSceneCharacter* FindCharacter(const std::string& name) const;
    void VoiceRefusal(const char* busyText);
    // The own map, channel and position after `offset` bytes of name, as the summons send them.
    void PutPlace(std::vector<uint8_t>& body, size_t offset) const;

    Outcome Call();
    Outcome FormationCall();
    Outcome FormationCallEnd();
    Outcome BrigadeCall();
    Outcome BrigadeCallEnd();
    Outcome EndCall();
    Outcome ComeOn();
    Outcome Move();
    Outcome Fight();
    Outcome Surrender();
    Outcome FormationBattle();
    Outcome BrigadeBattle();
    Outcome BrigadeSurrender();
    Outcome Name();
    Outcome InitChat();
    Outcome ComeOnGuild();
    Outcome NoticeBoard();

    ChatSubmitContext& m_context;
    ChatSubmitResult m_result;
    std::string m_line;
    std::string m_word;       // the command word
    std::string m_argument;   // what follows it and one separator
    // Set by Chat and read by Run, so that a line already sent to a channel or as a whisper does
    // not go to the region as well.
    bool m_sent = false;
};

const CSubmission::CommandRow CSubmission::kCommands[] = {
    {{"/call"}, &CSubmission::Call},
    {{"/formcall"}, &CSubmission::FormationCall},
    {{"/formcallend"}, &CSubmission::FormationCallEnd},
    {{"/brigcall"}, &CSubmission::BrigadeCall},
    {{"/brigcallend"}, &CSubmission::BrigadeCallEnd},
    {{"/endcall"}, &CSubmission::EndCall},
    {{"/comeon"}, &CSubmission::ComeOn},
    {{"/move"}, &CSubmission::Move},
    {{"/fight", "/confront"}, &CSubmission::Fight},
    {{"/surrender"}, &CSubmission::Surrender},
    {{"/formconfront", "/formfight", "/formbattle"}, &CSubmission::FormationBattle},
    {{"/brigfight", "/brigconfront", "/brigbattle"}, &CSubmission::BrigadeBattle},
    {{"/brigsurrender"}, &CSubmission::BrigadeSurrender},
    {{"/name"}, &CSubmission::Name},
    {{"/initchat"}, &CSubmission::InitChat},
    {{"/comeonGuild"}, &CSubmission::ComeOnGuild},
    {{"/Noticeboard"}, &CSubmission::NoticeBoard},
};

// A decimal number as the C library reads one (blanks, a sign, digits), saturated at the
// int range instead of overflowing.
int ParseNumber(const std::string& text)
{
    // "-12abc" gives -12, and a text without digits gives 0. Testing the limit after each digit
    // keeps value far inside the long long range, however many digits follow.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return int(negative ? -value : value);
}

// A coordinate as a 16-bit wire value: cut towards zero and saturated; not a number is 0.
int16_t WireCoordinate(float value)
{
    // The range tests must come before the cast, because converting a float outside the int16_t
    // range is undefined. 12.9 becomes 12, -12.9 becomes -12 and 40000 becomes 32767; an infinity
    // gives 0, as a NaN does.
    if (!std::isfinite(value))
        return 0;
    if (value >= 32767.0f)
        return INT16_MAX;
    if (value <= -32768.0f)
        return INT16_MIN;
    return int16_t(value);
}

void PutName(std::vector<uint8_t>& body, size_t offset, const std::string& name, size_t field)
{
    // A name longer than the field is cut and gets no terminator; a shorter one relies on the body
    // being zero-filled. The body must already hold offset + field bytes, since nothing is resized
    // here.
    std::memcpy(body.data() + offset, name.data(), name.size() < field ? name.size() : field);
}

// The type of the value decides how many bytes are written, in the machine's byte order, so
// changing the width of a context field changes the message layout. The copy also works at offsets
// that are not aligned for the type.
template <class T>
void Put(std::vector<uint8_t>& body, size_t offset, T value)
{
    std::memcpy(body.data() + offset, &value, sizeof value);
}

void CSubmission::Chat(uint16_t type, const std::string& text, const std::string& addressee)
{
    ChatOutMessage message;
    message.type = type;
    message.text = text;
    message.addressee = addressee;
    m_result.messages.push_back(std::move(message));
    m_sent = true;
}

// m_sent is left alone, because the commands that use this never reach Run's region test.
void CSubmission::Request(bool field, uint16_t type, std::vector<uint8_t> body)
{
    ChatOutMessage message;
    message.kind = ChatOutMessage::kRequest;
    message.field = field;
    message.type = type;
    message.body = std::move(body);
    m_result.messages.push_back(std::move(message));
}

ChatSubmitResult CSubmission::Run()
{
    const char c = m_line.empty() ? '\0' : m_line[0];
    // A star line ends here either way: without one of the two race bits nothing is sent, and the
    // text does not fall back to the region. A lone '*' with the right just keeps the prefix.
    if (c == '*') {
        if ((m_context.race & kRaceInfluenceChat) != 0) {
            if (m_line.size() > 1)
                Chat(kChatInfluenceAll, m_line.substr(1));
            m_result.keptPrefix = '*';
        }
        return m_result;
    }
    // Returning here keeps a command that the filter refuses from going out as plain region chat.
    if (c == '/') {
        RunCommand();
        return m_result;
    }
    // The return value is not needed. A prefix whose condition fails leaves m_sent false, so "@hi"
    // without a brigade goes to the region whole, with its '@'.
    Prefix(c);
    if (c == '"' && !Whisper())
        return m_result;
    if (!m_sent && !m_line.empty())
        Chat(kChatRegion, m_line);
    return m_result;
}

// A channel prefix whose condition holds is kept, and a text after it goes to its channel.
bool CSubmission::Prefix(char c)
{
    for (const PrefixRow& row : kPrefixes) {
        if (row.prefix != c)
            continue;
        const bool allowed = row.need == Need::kNothing || (row.need == Need::kAdmin && Admin()) ||
                             (row.need == Need::kBrigade && m_context.brigadeNumber != 0) ||
                             (row.need == Need::kFormation && m_context.formationRole != 0);
        if (!allowed)
            return false;
        m_result.keptPrefix = c;
        if (m_line.size() > 1)
            Chat(row.type, m_line.substr(1));
        return true;
    }
    return false;
}

// A quote mark, a name of 1 to 18 bytes and a blank: a whisper to that name. False when the
// submission ends here (a name without text: nothing is sent, the line stays as typed).
bool CSubmission::Whisper()
{
    size_t separator = m_line.find(' ', 1);
    if (separator == std::string::npos)
        separator = m_line.size();
    // The separator is also the end of the name, so 2 to 19 means 1 to 18 bytes: in "Bob hi" after
    // a quote mark it is 4, the name is "Bob" and the text "hi". Other lengths return true with
    // nothing sent, and Run then sends the whole line to the region.
    if (separator < 2 || separator > 19)
        return true;
    const std::string name = m_line.substr(1, separator - 1);
    const std::string text = separator < m_line.size() ? m_line.substr(separator + 1) : std::string();
    if (text.empty()) {
        m_result.keepText = true;
        return false;
    }
    Chat(kChatPtop, text, name);
    NoteWhisperAddressee(m_context.ring, name.c_str());
    return true;
}

void CSubmission::RunCommand()
{
    // "/name Bob 2" splits into "/name" and "Bob 2". One blank is removed, so a second one stays
    // at the front of the argument. Without a blank the whole line is the word and m_argument
    // stays empty.
    const size_t blank = m_line.find(' ', 1);
    m_word = m_line.substr(0, blank);
    if (blank != std::string::npos)
        m_argument = m_line.substr(blank + 1);
    if (ClientCommand())
        return;
    // The filter comes after the client's commands, so "/call" works for account classes although
    // it has no row in the table.
    if (!ChatCommandAllowed(ChatCommandClass(m_context.race), m_word))
        return;
    PassedCommand();
}

// The commands the client carries out, in their order; true when one was done.
bool CSubmission::ClientCommand()
{
    for (const CommandRow& row : kCommands) {
        for (const char* name : row.names) {
            // The method runs as part of the test, so what it put into the result stays even when
            // it falls through; NoticeBoard depends on that.
            if (name != nullptr && Same(m_word, name) && (this->*row.run)() == kDone)
                return true;
        }
    }
    return false;
}

void CSubmission::PassedCommand()
{
    if (Same(m_word, "/whoareYou"))
        m_result.showCharacter = m_argument;
    // The whole line goes out with its slash, as a region message. The fight and trade switches
    // below are then set to the opposite of the context's value, so an acceptFight of 1 gives 0
    // and the refusal text, while the window mode follows the word typed.
    Chat(kChatRegion, m_line);
    if (Same(m_word, "/refusefight")) {
        m_result.acceptFight = m_context.acceptFight ? 0 : 1;
        Line(m_result.acceptFight ? "Fight refusal has been cancelled." : "At fight refusal state.", kSwitchColour, 0);
    } else if (Same(m_word, "/refusetrade")) {
        m_result.acceptTrade = m_context.acceptTrade ? 0 : 1;
        Line(m_result.acceptTrade ? "Trade reject has been cancelled." : "Trade reject state.", kSwitchColour, 0);
    } else if (Same(m_word, "/CloseWindow") || Same(m_word, "/OpenWindow")) {
        m_result.closeWindowMode = Same(m_word, "/CloseWindow") ? 1 : 0;
        Line(m_result.closeWindowMode ? "Close window has been set." : "Close window has been cancelled.",
             kSwitchColour, 0);
    }
}

const ChatSceneCharacter* CSubmission::FindCharacter(const std::string& name) const
{
    const ChatSceneCharacter* found = nullptr;
    for (const ChatSceneCharacter& character : m_context.characters) {
        if (Same(character.name, name.c_str()))
            found = &character;
    }
    return found;
}

void CSubmission::VoiceRefusal(const char* busyText)
{
    // State 6 has a text of its own; any other state, 0 included, shows the text of the calling
    // command.
    Line(m_context.voiceState == 6 ? kNotReady : busyText, kVoiceRefusalColour, kVoiceRefusalKind);
}

void CSubmission::PutPlace(std::vector<uint8_t>& body, size_t offset) const
{
    // The map goes at offset, the channel at +2 and the coordinates at +4, +6 and +8. The body
    // therefore needs ten bytes from offset: 20 + 10 in ComeOn, 30 + 10 in ComeOnGuild.
    Put(body, offset, m_context.map);
    Put(body, offset + 2, m_context.channel);
    for (int i = 0; i < 3; ++i)
        Put(body, offset + 4 + 2 * i, WireCoordinate(m_context.position[i]));
}

CSubmission::Outcome CSubmission::Call()
{
    if (m_context.voiceState != 0) {
        VoiceRefusal("Still communicating.");
        return kDone;
    }
    m_result.voice = ChatVoiceRequest::kCall;
    m_result.voicePartner = m_argument.substr(0, 20);
    return kDone;
}

CSubmission::Outcome CSubmission::FormationCall()
{
    if (m_context.voiceState != 0 || !Leader() || EitherVoiceFlag()) {
        VoiceRefusal("Already in voice chat.");
        return kDone;
    }
    const int number = ParseNumber(m_argument);
    m_result.voice = ChatVoiceRequest::kFormationCall;
    // "/formcall 12" gives 12, while 0, 77 or no number at all gives 50.
    m_result.groupSetting = number >= 1 && number <= 49 ? number : 50;
    return kDone;
}

CSubmission::Outcome CSubmission::FormationCallEnd()
{
    // Outside a formation voice chat the command ends silently: kDone is returned either way, so
    // it does not reach the server. BrigadeCallEnd works the same way.
    if (m_context.voiceState != 0 && m_context.formationVoice == 1)
        m_result.voice = ChatVoiceRequest::kEndGroup;
    return kDone;
}

CSubmission::Outcome CSubmission::BrigadeCall()
{
    if (m_context.voiceState == 0 && m_context.brigadeRank == 1 && !EitherVoiceFlag())
        m_result.voice = ChatVoiceRequest::kBrigadeCall;
    else
        VoiceRefusal("Already in voice chat.");
    return kDone;
}

CSubmission::Outcome CSubmission::BrigadeCallEnd()
{
    if (m_context.voiceState != 0 && m_context.brigadeVoice == 1)
        m_result.voice = ChatVoiceRequest::kEndGroup;
    return kDone;
}

CSubmission::Outcome CSubmission::EndCall()
{
    // With either group flag set, the call is not ended here. The command falls through and, as
    // "/endcall" has no filter row, goes on to the server for class 'A' alone.
    if (m_context.voiceState == 0 || EitherVoiceFlag())
        return kFallThrough;
    m_result.voice = ChatVoiceRequest::kEndCall;
    return kDone;
}

CSubmission::Outcome CSubmission::ComeOn()
{
    // "/comeon" has no filter row, so falling through without the admin bits means that nothing is
    // sent.
    if (!Admin())
        return kFallThrough;
    std::vector<uint8_t> body(30, 0);
    PutName(body, 0, m_argument, 20);
    PutPlace(body, 20);
    Request(false, kAdminCallCharacter, std::move(body));
    return kDone;
}

CSubmission::Outcome CSubmission::Move()
{
    // The formation warp needs both rights. Otherwise the "/move" row decides: an admin who is not
    // a leader, or class M, G or D, sends the line to the server, and class N sends nothing.
    if (!Leader() || !Admin())
        return kFallThrough;
    m_result.partyWarp = true;
    m_result.partyWarpMap = m_argument;
    return kDone;
}

CSubmission::Outcome CSubmission::Fight()
{
    // The argument is cut to 20 bytes before the search, so a longer scene name cannot match. An
    // unknown name falls through and, without a filter row for the command, goes on for class 'A'
    // alone.
    const ChatSceneCharacter* character = FindCharacter(m_argument.substr(0, 20));
    if (character == nullptr)
        return kFallThrough;
    std::vector<uint8_t> body(2, 0);
    Put(body, 0, character->clientIndex);
    Request(true, kDuelRequest, std::move(body));
    m_result.raiseMoveCountdown = true;
    return kDone;
}

CSubmission::Outcome CSubmission::Surrender()
{
    const ChatSceneCharacter* character = FindCharacter(m_argument.substr(0, 20));
    if (character == nullptr)
        return kFallThrough;
    std::vector<uint8_t> body(2, 0);
    Put(body, 0, character->clientIndex);
    Request(true, kDuelSurrender, std::move(body));
    return kDone;
}

CSubmission::Outcome CSubmission::FormationBattle()
{
    // Without the leader role the command ends silently, whereas an unknown name falls through as
    // in Fight.
    if (!Leader())
        return kDone;
    const ChatSceneCharacter* character = FindCharacter(m_argument.substr(0, 20));
    if (character == nullptr)
        return kFallThrough;
    // BrigadeBattle uses the same 24 bytes: a client index at 0, a name at 2 to 21 and the kind at
    // 22, which is 5 here and 6 there. This request fills the index and leaves the name zero; the
    // brigade one does the reverse.
    std::vector<uint8_t> body(24, 0);
    Put(body, 0, character->clientIndex);
    body[22] = 5;
    Request(true, kBattleRequest, std::move(body));
    m_result.hideFormationWindow = true;
    return kDone;
}

CSubmission::Outcome CSubmission::BrigadeBattle()
{
    // Without a brigade or its record the command ends with no line; the refusal below is for a
    // member who is not the commander.
    if (m_context.brigadeNumber == 0 || !m_context.brigadeRecord)
        return kDone;
    if (!BrigadeCommander()) {
        Line("Brigade battles can only be requested by the brigade leader.", 0xFF00FF, 0);
        return kDone;
    }
    if (m_argument.empty())
        return kDone;
    std::vector<uint8_t> body(24, 0);
    PutName(body, 2, m_argument, 20);
    body[22] = 6;
    Request(true, kBattleRequest, std::move(body));
    return kDone;
}

CSubmission::Outcome CSubmission::BrigadeSurrender()
{
    if (m_context.brigadeWar != 0 && BrigadeCommander())
        Request(false, kGuildSurrenderWar, {});
    return kDone;
}

CSubmission::Outcome CSubmission::Name()
{
    if (!BrigadeCommander())
        return kDone;
    // "/name Bob 3" gives the name "Bob" and rank 3; without a second blank the rank is 0. The
    // name ends at the first blank, so a name containing one cannot be addressed.
    const size_t blank = m_argument.find(' ');
    const std::string name = m_argument.substr(0, blank);
    const int rank = blank == std::string::npos ? 0 : ParseNumber(m_argument.substr(blank + 1));
    const ChatSceneCharacter* character = FindCharacter(name);
    if (character == nullptr)
        return kDone;
    std::vector<uint8_t> body(8, 0);
    Put(body, 0, character->characterNumber);
    // One byte carries the rank, so values above 255 lose their upper bits; the three bytes after
    // it stay zero.
    body[4] = uint8_t(rank);
    Request(false, kGuildSetRank, std::move(body));
    return kDone;
}

CSubmission::Outcome CSubmission::InitChat()
{
    if (!Admin())
        return kFallThrough;
    m_result.clearAll = true;
    return kDone;
}

CSubmission::Outcome CSubmission::ComeOnGuild()
{
    if (!Admin())
        return kFallThrough;
    std::vector<uint8_t> body(40, 0);
    PutName(body, 0, m_argument, 30);
    PutPlace(body, 30);
    Request(false, kAdminCallGuild, std::move(body));
    return kDone;
}

CSubmission::Outcome CSubmission::NoticeBoard()
{
    // Equal sizes mean that nothing follows the word, not even a blank, and that asks for the
    // list. Both forms fall through, so the server gets the line too.
    if (m_line.size() == m_word.size())
        m_result.listSignBoard = true;
    return kFallThrough;
}
}  // namespace

ChatSubmitHost g_chatSubmitHost;

// The first matching bit decides, which makes the order of the tests a ranking: 0x0A00 holds both
// 0x0200 and 0x0800 and gives 'M'.
char ChatCommandClass(uint16_t race)
{
    if ((race & kRaceAllCommands) != 0)
        return 'A';
    if ((race & 0x0200) != 0)
        return 'M';
    if ((race & 0x0400) != 0)
        return 'G';
    return (race & 0x0800) != 0 ? 'D' : 'N';
}

// Words are compared without regard to case, as in ClientCommand, but the class letter must match
// exactly.
bool ChatCommandAllowed(char commandClass, const std::string& word)
{
    if (commandClass == 'A')
        return true;
    for (const ClassRow& row : kClassFilter) {
        if (Same(word, row.word))
            return std::strchr(row.classes, commandClass) != nullptr;
    }
    return false;
}

// A null line counts as an empty one, which gives a result without messages.
ChatSubmitResult SubmitChatLine(const char* line, ChatSubmitContext& context)
{
    return CSubmission(line != nullptr ? line : "", context).Run();
}
