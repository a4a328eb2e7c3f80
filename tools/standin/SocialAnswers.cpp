// The social module: the friend and reject lists of the IM server. The social file
// (YVEX_STANDIN_SOCIAL, e.g. data/sample/standin/social.csv) names the character whose
// lists it keeps, that character's friends and rejects, and the pilots the server knows
// with their on-line states; every IM connection of that character starts from the file's
// lists, other characters from empty ones.
//
//   IM 0x8112 (at game entry)        -> 0x8113 {i32 n, n x {name[20], u8 on line}}, then
//                                       0x811A the same for the rejects
//   IM 0x8114 {name}                 -> 0x8115 {name, u8 on line}; already listed
//                                       T_ERROR {0x8114, 0x2902}; unknown {0x8114, 0x2002}
//   IM 0x8116 {name}                 -> 0x8117 {name} when listed (exact case), else
//                                       T_ERROR {0x8116, 0x2904}
//   IM 0x811B / 0x811D {name}        -> 0x811C / 0x811E {name}
//   IM 0x8118                        -> 0x8119 {n, records} with the current states
//
// File rows: "owner,NAME", "pilot,NAME,ONLINE", "friend,NAME", "reject,NAME".
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "net/ErrorCodes.h"
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinSession.h"

namespace
{
constexpr size_t kNameSize = 20;

struct SocialFile
{
    bool loaded = false;
    std::string owner;
    std::map<std::string, int> pilots;   // name -> on line
    std::vector<std::string> friends;
    std::vector<std::string> rejects;
};

SocialFile& Social()
{
    static SocialFile file;
    if (!file.loaded) {
        file.loaded = true;
        const std::string path = NamedRowFile("YVEX_STANDIN_SOCIAL");
        if (!path.empty()) {
            ReadRowFile(path, [](const std::vector<std::string>& fields, const std::string&) {
                if (fields.size() >= 2 && fields[0] == "owner")
                    file.owner = fields[1];
                else if (fields.size() >= 3 && fields[0] == "pilot")
                    file.pilots[fields[1]] = fields[2] == "1" ? 1 : 0;
                else if (fields.size() >= 2 && fields[0] == "friend")
                    file.friends.push_back(fields[1]);
                else if (fields.size() >= 2 && fields[0] == "reject")
                    file.rejects.push_back(fields[1]);
            });
        }
    }
    return file;
}

// One IM connection's lists.
struct Lists
{
    std::vector<std::string> friends;
    std::vector<std::string> rejects;
};
std::map<int, Lists> g_lists;

Lists& ListsOf(CStandinSession& session)
{
    return g_lists[session.id()];
}

StandinHandlerFn g_entered = nullptr;   // the chat module's game-entry answer, run first

std::string NameAt(const uint8_t* message)
{
    return std::string(reinterpret_cast<const char*>(message + 2), strnlen(reinterpret_cast<const char*>(message + 2), kNameSize));
}

int OnLine(const std::string& name)
{
    const auto found = Social().pilots.find(name);
    return found != Social().pilots.end() ? found->second : 0;
}

void AppendRecord(std::vector<uint8_t>& body, const std::string& name, bool withState)
{
    const size_t at = body.size();
    body.resize(at + kNameSize + (withState ? 1 : 0), 0);
    std::memcpy(body.data() + at, name.data(), name.size() < kNameSize ? name.size() : kNameSize - 1);
    if (withState)
        body[at + kNameSize] = uint8_t(OnLine(name));
}

void SendList(CStandinSession& session, MessageType type, const std::vector<std::string>& names)
{
    const int32_t n = int32_t(names.size());
    std::vector<uint8_t> body(4);
    std::memcpy(body.data(), &n, 4);
    for (const std::string& name : names)
        AppendRecord(body, name, true);
    session.SendMessage(type, body.data(), int(body.size()));
}

void SendName(CStandinSession& session, MessageType type, const std::string& name, bool withState)
{
    std::vector<uint8_t> body;
    AppendRecord(body, name, withState);
    session.SendMessage(type, body.data(), int(body.size()));
}

void SendError(CStandinSession& session, MessageType failed, uint16_t code)
{
    ErrorMessageBody error = {};
    error.failedType = failed;
    error.errorCode = code;
    session.SendMessage(T_ERROR, &error, sizeof error);
}

void OnEnteredGame(CStandinSession& session, const uint8_t* message, int length)
{
    if (g_entered != nullptr)
        g_entered(session, message, length);
    Lists& lists = ListsOf(session);
    const auto character = session.values().find("character");
    if (character != session.values().end() && !Social().owner.empty() && character->second == Social().owner) {
        lists.friends = Social().friends;
        lists.rejects = Social().rejects;
    } else {
        lists = Lists{};
    }
    SendList(session, T_IC_CHAT_FRIENDLIST_LOADING_OK, lists.friends);
    SendList(session, T_IC_CHAT_REJECTLIST_LOADING_OK, lists.rejects);
}

void OnFriendInsert(CStandinSession& session, const uint8_t* message, int)
{
    const std::string name = NameAt(message);
    Lists& lists = ListsOf(session);
    for (const std::string& listed : lists.friends)
        if (listed == name) {
            SendError(session, T_IC_CHAT_FRIENDLIST_INSERT, ERR_FRIEND_ALREADY_REGISTERED);
            return;
        }
    if (Social().pilots.count(name) == 0) {
        SendError(session, T_IC_CHAT_FRIENDLIST_INSERT, ERR_COMMON_NO_SUCH_CHARACTER);
        return;
    }
    lists.friends.push_back(name);
    SendName(session, T_IC_CHAT_FRIENDLIST_INSERT_OK, name, true);
}

void OnFriendDelete(CStandinSession& session, const uint8_t* message, int)
{
    const std::string name = NameAt(message);
    Lists& lists = ListsOf(session);
    for (auto it = lists.friends.begin(); it != lists.friends.end(); ++it)
        if (*it == name) {
            lists.friends.erase(it);
            SendName(session, T_IC_CHAT_FRIENDLIST_DELETE_OK, name, false);
            return;
        }
    SendError(session, T_IC_CHAT_FRIENDLIST_DELETE, ERR_FRIEND_NO_SUCH_CHARACTER_IN_LIST);
}

void OnFriendRefresh(CStandinSession& session, const uint8_t*, int)
{
    SendList(session, T_IC_CHAT_FRIENDLIST_REFRESH_OK, ListsOf(session).friends);
}

void OnRejectInsert(CStandinSession& session, const uint8_t* message, int)
{
    const std::string name = NameAt(message);
    ListsOf(session).rejects.push_back(name);
    SendName(session, T_IC_CHAT_REJECTLIST_INSERT_OK, name, false);
}

void OnRejectDelete(CStandinSession& session, const uint8_t* message, int)
{
    const std::string name = NameAt(message);
    Lists& lists = ListsOf(session);
    for (auto it = lists.rejects.begin(); it != lists.rejects.end(); ++it)
        if (strncasecmp(it->c_str(), name.c_str(), kNameSize) == 0) {
            lists.rejects.erase(it);
            break;
        }
    SendName(session, T_IC_CHAT_REJECTLIST_DELETE_OK, name, false);
}
}  // namespace

void RegisterSocialAnswers(CStandinHandlerRegistry& registry)
{
    if (const StandinHandler* entered = registry.Find(kLinkIm, T_IC_CHAT_FRIENDLIST_AND_REJECTLIST_LOADING))
        g_entered = entered->handle;
    registry.Add(FixedRequest(kLinkIm, T_IC_CHAT_FRIENDLIST_AND_REJECTLIST_LOADING, 2, OnEnteredGame));
    registry.Add(FixedRequest(kLinkIm, T_IC_CHAT_FRIENDLIST_INSERT, 2 + kNameSize, OnFriendInsert));
    registry.Add(FixedRequest(kLinkIm, T_IC_CHAT_FRIENDLIST_DELETE, 2 + kNameSize, OnFriendDelete));
    registry.Add(FixedRequest(kLinkIm, T_IC_CHAT_FRIENDLIST_REFRESH, 2, OnFriendRefresh));
    registry.Add(FixedRequest(kLinkIm, T_IC_CHAT_REJECTLIST_INSERT, 2 + kNameSize, OnRejectInsert));
    registry.Add(FixedRequest(kLinkIm, T_IC_CHAT_REJECTLIST_DELETE, 2 + kNameSize, OnRejectDelete));
}
