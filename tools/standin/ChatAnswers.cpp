// The chat module: relays the clients' chat lines, answers whispers to the sample pilot,
// keeps each client's channel filter and greets every client entering the game with the
// notice of the chat file (YVEX_STANDIN_CHAT, e.g. data/sample/standin/chat.txt). A
// client's IM and field links are paired by the account both logged in with; whispers find
// their recipient by the character name of its IM login.
//
//   IM 0x8100, 0x8130, 0x8131, 0x8132   -> the same to the sender and every other IM client
//   IM 0x8104                           -> the same to the IM links of the sender's formation
//                                          (kept by the formation module), or to the sender
//                                          outside a formation
//   IM 0x8105                           -> the same to the sender (no brigades)
//   IM 0x8101 / 0x8102                  -> field 0x3300 / 0x3301, same body, on the sender's
//                                          field link; lines starting with "/" only logged
//   IM 0x8103                           -> echo; the reply pilot answers after 300 ms with
//                                          "Copy: " and the text; an IM client of that name
//                                          gets it too; anyone else: T_ERROR {0x8103, 0x2002}
//   IM 0x810C {u8 flags}                -> kept: relays skip the channels whose bit is clear
//                                          (0x20 formation, 0x10 brigade, 0x02 sell, 0x04 map)
//   IM 0x8112 (the game entry's list request) -> 0x8100 {"Server", notice}
// The summons, ranks, battle requests and the countdowns' done messages are only logged
// (the duel module answers the duel request).
//
// Chat file rows: "notice,TEXT" and "reply,PILOT" (the pilot that answers whispers).
#include <cstring>
#include <string>
#include <vector>

#include "net/ErrorCodes.h"
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinSession.h"

namespace
{
constexpr size_t kNameSize = 20;
constexpr size_t kChatHeader = 2 + kNameSize + 1;        // type, sender, n
constexpr size_t kWhisperHeader = 2 + 2 * kNameSize + 1; // type, sender, recipient, n
constexpr uint64_t kReplyDelayMs = 300;
constexpr size_t kReplyLimit = 100;                      // with the terminating zero

constexpr uint8_t kFlagSell = 0x02, kFlagMap = 0x04, kFlagBrigade = 0x10, kFlagFormation = 0x20;

struct ChatFile
{
    bool loaded = false;
    std::string notice;
    std::string replyPilot;
};

ChatFile& Chat()
{
    static ChatFile file;
    if (!file.loaded) {
        file.loaded = true;
        const std::string path = NamedRowFile("YVEX_STANDIN_CHAT");
        if (!path.empty()) {
            ReadRowFile(path, [](const std::vector<std::string>& fields, const std::string& line) {
                if (fields.size() >= 2 && fields[0] == "notice")
                    file.notice = line.substr(line.find(',') + 1);
                else if (fields.size() >= 2 && fields[0] == "reply")
                    file.replyPilot = fields[1];
            });
        }
    }
    return file;
}

// A whisper reply waiting for its time, for the IM connection of that id.
struct PendingReply
{
    int session;
    uint64_t dueMs;
    std::vector<uint8_t> body;
};
std::vector<PendingReply> g_replies;

std::string FieldText(const uint8_t* bytes, size_t size)
{
    return std::string(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), size));
}

std::string Value(CStandinSession& session, const char* key)
{
    auto found = session.values().find(key);
    return found != session.values().end() ? found->second : std::string();
}

// The channel filter byte the client last sent (all channels until then).
uint8_t Filter(CStandinSession& session)
{
    const std::string flags = Value(session, "chat-flags");
    return flags.empty() ? 0xFF : uint8_t(flags[0]);
}

bool Accepts(CStandinSession& session, uint8_t flag)
{
    return flag == 0 || (Filter(session) & flag) != 0;
}

// The other link of the same client.
CStandinSession* Partner(CStandinSession& session, StandinLink link)
{
    const std::string account = Value(session, "account");
    if (account.empty())
        return nullptr;
    for (CStandinSession* other : session.server().Sessions(link))
        if (Value(*other, "account") == account)
            return other;
    return nullptr;
}

// The channel message's body as received (after the type).
std::vector<uint8_t> Body(const uint8_t* message, int length)
{
    return std::vector<uint8_t>(message + 2, message + length);
}

void Relay(CStandinSession& session, const uint8_t* message, int length, bool everyone, uint8_t flag)
{
    const MessageType type = MessageType(message[0] | message[1] << 8);
    const std::vector<uint8_t> body = Body(message, length);
    for (CStandinSession* other : session.server().Sessions(kLinkIm)) {
        if ((other == &session || everyone) && Accepts(*other, flag))
            other->SendMessage(type, body.data(), int(body.size()));
    }
}

void OnOpenChannel(CStandinSession& session, const uint8_t* message, int length)
{
    const MessageType type = MessageType(message[0] | message[1] << 8);
    Relay(session, message, length, true, type == T_IC_CHAT_SELL_ALL ? kFlagSell : 0);
}

// The formation a link is in (the formation module keeps it; "" or "0": none).
std::string FormationOf(CStandinSession& session)
{
    const std::string id = Value(session, "formation-id");
    return id == "0" ? std::string() : id;
}

void OnGroupChannel(CStandinSession& session, const uint8_t* message, int length)
{
    const MessageType type = MessageType(message[0] | message[1] << 8);
    const std::string formation = type == T_IC_CHAT_PARTY ? FormationOf(session) : std::string();
    if (formation.empty()) {
        Relay(session, message, length, false, type == T_IC_CHAT_PARTY ? kFlagFormation : kFlagBrigade);
        return;
    }
    const std::vector<uint8_t> body = Body(message, length);
    for (CStandinSession* other : session.server().Sessions(kLinkIm))
        if (FormationOf(*other) == formation && Accepts(*other, kFlagFormation))
            other->SendMessage(type, body.data(), int(body.size()));
}

// Map and region lines come back from the field server; commands are the server's own.
void OnFieldChannel(CStandinSession& session, const uint8_t* message, int length)
{
    if (length > int(kChatHeader) && message[kChatHeader] == '/')
        return;
    const MessageType type = MessageType(message[0] | message[1] << 8);
    CStandinSession* field = Partner(session, kLinkField);
    if (field == nullptr || (type == T_IC_CHAT_MAP && !Accepts(session, kFlagMap)))
        return;
    const std::vector<uint8_t> body = Body(message, length);
    field->SendMessage(type == T_IC_CHAT_MAP ? T_FC_CHAT_MAP : T_FC_CHAT_REGION, body.data(), int(body.size()));
}

void QueueReply(CStandinSession& session, const std::string& pilot, const std::string& own, const std::string& text)
{
    std::string reply = "Copy: " + text;
    if (reply.size() > kReplyLimit - 1)
        reply.resize(kReplyLimit - 1);
    std::vector<uint8_t> body(2 * kNameSize + 1, 0);
    std::memcpy(body.data(), pilot.data(), pilot.size() < kNameSize ? pilot.size() : kNameSize);
    std::memcpy(body.data() + kNameSize, own.data(), own.size() < kNameSize ? own.size() : kNameSize);
    body[2 * kNameSize] = uint8_t(reply.size() + 1);
    body.insert(body.end(), reply.begin(), reply.end());
    body.push_back(0);
    g_replies.push_back({session.id(), session.server().NowMs() + kReplyDelayMs, std::move(body)});
}

void OnWhisper(CStandinSession& session, const uint8_t* message, int length)
{
    const std::vector<uint8_t> body = Body(message, length);
    session.SendMessage(T_IC_CHAT_PTOP, body.data(), int(body.size()));
    const std::string own = FieldText(message + 2, kNameSize);
    const std::string recipient = FieldText(message + 2 + kNameSize, kNameSize);
    const size_t count = message[kWhisperHeader - 1];
    const size_t held = size_t(length) - kWhisperHeader < count ? size_t(length) - kWhisperHeader : count;
    const std::string text = FieldText(message + kWhisperHeader, held);

    bool known = false;
    if (!Chat().replyPilot.empty() && recipient == Chat().replyPilot) {
        QueueReply(session, recipient, own, text);
        known = true;
    }
    for (CStandinSession* other : session.server().Sessions(kLinkIm)) {
        if (other != &session && Value(*other, "character") == recipient) {
            other->SendMessage(T_IC_CHAT_PTOP, body.data(), int(body.size()));
            known = true;
        }
    }
    if (!known) {
        ErrorMessageBody error = {};
        error.failedType = T_IC_CHAT_PTOP;
        error.errorCode = ERR_COMMON_NO_SUCH_CHARACTER;
        session.SendMessage(T_ERROR, &error, sizeof error);
    }
}

void OnChatFlags(CStandinSession& session, const uint8_t* message, int)
{
    session.values()["chat-flags"] = std::string(1, char(message[2]));
}

StandinHandlerFn g_imLogin = nullptr;   // the login module's IM login, run first
StandinHandlerFn g_listLoading = nullptr;

// The IM login names the character playing: whispers find their recipient by it.
void OnImLogin(CStandinSession& session, const uint8_t* message, int length)
{
    if (g_imLogin != nullptr)
        g_imLogin(session, message, length);
    session.values()["character"] = FieldText(message + 2 + 2 * kNameSize, kNameSize);
}

// The client asks for its friend and reject lists right after entering the game: the
// notice goes out then, when the client shows it.
void OnEnteredGame(CStandinSession& session, const uint8_t* message, int length)
{
    if (g_listLoading != nullptr)
        g_listLoading(session, message, length);
    const std::string& notice = Chat().notice;
    if (notice.empty())
        return;
    std::vector<uint8_t> body(kNameSize + 1, 0);
    std::memcpy(body.data(), "Server", 6);
    const size_t n = notice.size() + 1 < 255 ? notice.size() + 1 : 255;
    body[kNameSize] = uint8_t(n);
    body.insert(body.end(), notice.begin(), notice.begin() + std::ptrdiff_t(n - 1));
    body.push_back(0);
    session.SendMessage(T_IC_CHAT_ALL, body.data(), int(body.size()));
}

int SendDueReplies(CStandinSession& session, uint64_t nowMs)
{
    int wait = -1;
    for (size_t i = 0; i < g_replies.size();) {
        PendingReply& reply = g_replies[i];
        if (reply.session != session.id() || session.link() != kLinkIm) {
            ++i;
            continue;
        }
        if (reply.dueMs > nowMs) {
            const int left = int(reply.dueMs - nowMs);
            wait = wait < 0 || left < wait ? left : wait;
            ++i;
            continue;
        }
        session.SendMessage(T_IC_CHAT_PTOP, reply.body.data(), int(reply.body.size()));
        g_replies.erase(g_replies.begin() + std::ptrdiff_t(i));
    }
    return wait;
}
}  // namespace

void RegisterChatAnswers(CStandinHandlerRegistry& registry)
{
    for (MessageType type : {T_IC_CHAT_ALL, T_IC_CHAT_SELL_ALL, T_IC_CHAT_CASH_ALL, T_IC_CHAT_INFLUENCE_ALL})
        registry.Add(CountedRequest(kLinkIm, type, kChatHeader, 1, 1, kChatHeader - 1, OnOpenChannel));
    for (MessageType type : {T_IC_CHAT_PARTY, T_IC_CHAT_GUILD})
        registry.Add(CountedRequest(kLinkIm, type, kChatHeader, 1, 1, kChatHeader - 1, OnGroupChannel));
    for (MessageType type : {T_IC_CHAT_MAP, T_IC_CHAT_REGION})
        registry.Add(CountedRequest(kLinkIm, type, kChatHeader, 1, 1, kChatHeader - 1, OnFieldChannel));
    registry.Add(CountedRequest(kLinkIm, T_IC_CHAT_PTOP, kWhisperHeader, 1, 1, kWhisperHeader - 1, OnWhisper));
    registry.Add(FixedRequest(kLinkIm, T_IC_CHAT_CHANGE_CHAT_FLAG, 2 + 1, OnChatFlags));

    if (const StandinHandler* login = registry.Find(kLinkIm, T_IC_CONNECT_LOGIN))
        g_imLogin = login->handle;
    registry.Add(FixedRequest(kLinkIm, T_IC_CONNECT_LOGIN, 2 + 94, OnImLogin));
    if (const StandinHandler* lists = registry.Find(kLinkIm, T_IC_CHAT_FRIENDLIST_AND_REJECTLIST_LOADING))
        g_listLoading = lists->handle;
    registry.Add(FixedRequest(kLinkIm, T_IC_CHAT_FRIENDLIST_AND_REJECTLIST_LOADING, 2, OnEnteredGame));
    registry.AddTicker(SendDueReplies);

    // Only logged: summons, ranks, the brigade war's surrender, duel and battle requests and
    // the countdowns' done messages.
    registry.Add(FixedRequest(kLinkIm, T_IC_ADMIN_CALL_CHARACTER, 2 + 30, nullptr));
    registry.Add(FixedRequest(kLinkIm, T_IC_ADMIN_CALL_GUILD, 2 + 40, nullptr));
    registry.Add(FixedRequest(kLinkIm, T_IC_GUILD_SET_RANK, 2 + 8, nullptr));
    registry.Add(FixedRequest(kLinkIm, T_IC_GUILD_SURRENDER_GUILD_WAR, 2, nullptr));
    registry.Add(FixedRequest(kLinkIm, T_IC_COUNTDOWN_DONE, 2 + 1, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_BATTLE_REQUEST_P2P_PK, 2 + 2, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_BATTLE_SURRENDER_P2P_PK, 2 + 2, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_REQUEST_REQUEST, 2 + 24, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_COUNTDOWN_DONE, 2 + 1, nullptr));
}
