#include "tests/handlers/HandlerFuzzSessions.h"
#include "tests/support/HexText.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "handlers/MessageBodies.h"
#include "net/ErrorCodes.h"
#include "net/MessageTypes.h"

namespace
{
// The struct is zeroed and goes out whole as hex. A close of 1 marks a refusal that also ends the
// connection.
std::string ErrorLine(uint16_t failed, uint16_t code, uint32_t close, int32_t param1 = 0)
{
    ErrorMessageBody error = {};
    error.failedType = failed;
    error.errorCode = code;
    error.closeConnection = close;
    error.param1 = param1;
    return "field send T_ERROR " + HexOf(&error, sizeof error) + "\n";
}

// An 8-byte body with four zero bytes and then the float. 500.0f has the bits 0x43FA0000, so on a
// little-endian host the body ends in 00 00 FA 43.
std::string Gauge(uint16_t type, float value)
{
    uint8_t body[8] = {};
    std::memcpy(body + 4, &value, 4);
    char line[64];
    std::snprintf(line, sizeof line, "field send 0x%04X ", type);
    return line + HexOf(body, sizeof body) + "\n";
}

std::string ImText(const char* text)
{
    MsgIcString128 line = {};
    std::snprintf(line.text, sizeof line.text, "%s", text);
    return "im send T_IC_STRING_128 " + HexOf(&line, sizeof line) + "\n";
}

CaptureRequest Field(uint16_t type, const void* body, size_t length)
{
    return {0, RequestMessage(type, body, length)};
}

// Little-endian body bytes, built field by field.
struct Body
{
    // Each writer appends and returns the same Body, so the order of the calls is the wire order.
    // No alignment is added, which is why padding is written out with Zeros.
    std::vector<uint8_t> bytes;
    Body& U8(uint8_t v) { bytes.push_back(v); return *this; }
    // The low byte goes first whatever the host's byte order: U16(3001), which is 0x0BB9, appends
    // B9 0B.
    Body& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    Body& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    Body& U64(uint64_t v) { return U32(uint32_t(v)).U32(uint32_t(v >> 32)); }
    Body& F32(float v)
    {
        uint32_t raw = 0;
        std::memcpy(&raw, &v, 4);
        return U32(raw);
    }
    // Appends exactly size bytes: short text is filled up with zeros, longer text is cut and then
    // has no terminator.
    Body& Text(const char* text, size_t size)
    {
        const size_t n = std::strlen(text);
        for (size_t i = 0; i < size; ++i)
            bytes.push_back(i < n ? uint8_t(text[i]) : 0);
        return *this;
    }
    Body& Zeros(size_t n) { bytes.insert(bytes.end(), n, 0); return *this; }
    std::string Line(const char* link, uint16_t type) const
    {
        char head[32];
        std::snprintf(head, sizeof head, "%s send 0x%04X ", link, type);
        return head + HexOf(bytes.data(), bytes.size()) + "\n";
    }
};

// A brigade member record: name, character number, rank, on-line state, 2 bytes.
Body& Member(Body& b, const char* name, uint32_t number, uint8_t rank, uint8_t online)
{
    // 20 + 4 + 1 + 1 + 2 makes 28 bytes, a multiple of 4, so records can follow each other without
    // further padding.
    return b.Text(name, 20).U32(number).U8(rank).U8(online).Zeros(2);
}

// A formation member record: number, name, 8 unread bytes, map, channel.
Body& FormationMember(Body& b, uint32_t number, const char* name)
{
    return b.U32(number).Text(name, 20).Zeros(8).U16(3001).U16(1);
}

// The IM server's friend, reject, brigade and formation bodies and the field server's
// formation status and duel bodies, with counts at and past what the bodies hold.
std::string CommunityScript()
{
    std::string im = "im wait-for T_IC_CONNECT_LOGIN\nim sleep 50\n";
    im += Body().U32(2).Text("Wingman", 20).U8(1).Text("Rook", 20).U8(0).Line("im", T_IC_CHAT_FRIENDLIST_LOADING_OK);
    im += Body().U32(1).Text("Spammer", 20).U8(1).Line("im", T_IC_CHAT_REJECTLIST_LOADING_OK);
    // The count says 5 but a single record follows, so a reader that goes by the count alone runs
    // past the body.
    im += Body().U32(5).Text("Wingman", 20).U8(0).Line("im", T_IC_CHAT_FRIENDLIST_REFRESH_OK);
    Body brigade;
    brigade.Text("Iron Wake", 30).Zeros(2).U32(7).U32(2001).U32(40).U8(2).U8(1).Zeros(2).U32(1).U32(3).U32(1);
    Member(brigade, "Wingman", 3104, 2, 1);
    Member(brigade, "Rook", 3105, 0, 0);
    im += brigade.Line("im", T_IC_GUILD_GET_GUILD_INFO_OK);
    Body members;
    members.U32(7).U8(3).Zeros(3);
    Member(members, "Lark", 3106, 0, 1);
    im += members.Line("im", T_IC_GUILD_GET_GUILD_MEMBER_LIST_OK);
    im += Body().U32(7).U32(2).U32(6).Text("BM", 6).Line("im", T_IC_GUILD_GET_GUILD_MARK_OK);
    Body all;
    // The formation number needs more than 32 bits; a reader that keeps only the low half gets 1.
    // The later formation messages that carry a number use the same one.
    all.U64(0x770000000001ULL).U32(3104).U32(2);
    FormationMember(all, 3104, "Wingman");
    FormationMember(all, 3105, "Rook");
    im += Body().U64(0x770000000001ULL).Line("im", T_IC_PARTY_PUT_LAST_PARTY_INFO);
    im += all.Line("im", T_IC_PARTY_PUT_ALL_MEMBER);
    im += Body().U64(0x770000000001ULL).U8(3).Zeros(7).Line("im", T_IC_PARTY_CHANGE_FLIGHT_FORMATION_OK);
    im += Body().U32(3104).U16(3001).U16(2).Line("im", T_IC_PARTY_MEMBER_REJOINED);
    im += Body().U64(0x770000000001ULL).U32(3105).Zeros(4).Line("im", T_IC_PARTY_LEAVE_OK);
    im += "im close\n";

    std::string field = "field wait-for T_FC_INFO_GET_CURRENT_MAP_INFO\nfield sleep 50\n";
    field += Body().U32(3104).U16(1000).Zeros(2).F32(500.0f).Line("field", T_FC_PARTY_UPDATE_MEMBER_INFO_HP);
    field += Body().U64(0x770000000001ULL).Text("Wingman", 20).Zeros(4).Line("field", T_FC_PARTY_REQUEST_INVITE_QUESTION);
    field += Body().U16(63).Line("field", T_FC_BATTLE_REQUEST_P2P_PK_OK);
    field += Body().U16(63).Line("field", T_FC_BATTLE_ACCEPT_REQUEST_P2P_PK_OK);
    field += Body().U16(63).U16(7).Line("field", T_FC_BATTLE_END_P2P_PK);
    // Index 50 is the own character; the replay test expects fame 900, 3 wins and 1 loss from this
    // body.
    field += Body().U16(50).Zeros(2).U32(900).U16(3).U16(1).Line("field", T_FC_CHARACTER_CHANGE_PKPOINT);
    field += Body().U16(63).Text("Iron Wake", 20).U8(6).U8(1).Line("field", T_FC_REQUEST_REQUEST_OK);
    field += "field close\n";
    return im + field;
}
}  // namespace

std::vector<ScriptedSession> FuzzSeedSessions()
{
    std::vector<ScriptedSession> sessions;

    // The whole way in and a game with falling HP, refusals and server texts; the IM
    // server closes with its notice.
    ScriptedSession game{"game", "", SampleSessionRequests()};
    // HP 500 and then 300 are 50 % and 30 % in the replay test, which expects a body condition
    // report for each. The packet line puts two messages into one packet, type 0x3227 for index 50
    // with level 5 and then 6, so the splitter has to find the second. The error with close 1 and
    // the IM type 0x8999 each lead to a fatal text the replay looks for.
    game.script = "field wait-for T_FC_INFO_GET_CURRENT_MAP_INFO\n"
                  "field sleep 50\n" +
                  Gauge(T_FC_CHARACTER_CHANGE_CURRENTHP, 500.0f) +
                  Gauge(T_FC_CHARACTER_CHANGE_CURRENTHP, 300.0f) +
                  Gauge(T_FC_CHARACTER_CHANGE_CURRENTEP, 40.0f) +
                  ErrorLine(0x3B06, 0x2701, 0, 1001) +
                  ErrorLine(T_FC_CHARACTER_CREATE, 0x2003, 0) +
                  ErrorLine(0x3200, 0x9999, 1) +
                  "field packet 2732 3200 05 00 2732 3200 06 00\n"
                  "field send T_FC_CHARACTER_DEAD_NOTIFY 32000000 01000000\n"
                  "field send T_FC_CHARACTER_GAMEEND_OK 3200\n"
                  "field close\n"
                  "im wait-for T_IC_CONNECT_LOGIN\n" +
                  ImText("Server maintenance in ten minutes.") +
                  "im send T_IC_COUNTDOWN_START 3c000000 02000000\n"
                  "im send T_IC_CONNECT_CLOSE 07000000\n"
                  "im packet 9989 0000\n"
                  "im close\n";
    sessions.push_back(game);

    // The character screens: a name already taken, a new character, a fourth refused,
    // a deletion, and a game end of the own index.
    ScriptedSession screens{"screens", "", {}};
    // Only the login is reused; the rest of the sample requests would go on into a game.
    screens.requests.push_back(SampleSessionRequests()[0]);
    for (const char* name : {"Lyra", "Nova", "Kest"}) {
        // Account at 0, name at 4 to 23, and six stats two bytes apart from 30. Each pass starts
        // from zeros, so no letters of an earlier name are left behind.
        uint8_t create[48] = {};
        const uint32_t account = 1001;
        std::memcpy(create, &account, 4);
        std::snprintf(reinterpret_cast<char*>(create + 4), 20, "%s", name);
        create[24] = 1;                  // gear mask 1
        create[26] = 2;                  // race 2
        for (int i = 0; i < 6; ++i)
            create[30 + 2 * i] = 3;      // the gear's start stats
        screens.requests.push_back(Field(T_FC_CHARACTER_CREATE, create, sizeof create));
    }
    const uint32_t remove[2] = {1001, 2002};
    screens.requests.push_back(Field(T_FC_CHARACTER_DELETE, remove, sizeof remove));
    const uint8_t end[2] = {50, 0};
    screens.requests.push_back(Field(T_FC_CHARACTER_GAMEEND, end, sizeof end));
    // The wait is for the last request of the list, so the earlier ones have reached the server
    // before the link closes.
    screens.script = "field wait-for T_FC_CHARACTER_GAMEEND\n"
                     "field sleep 100\n"
                     "field close\n"
                     "im close\n";
    sessions.push_back(screens);

    // Requests before a login, then a login with the wrong second text.
    ScriptedSession refused{"refused", "", {}};
    const uint32_t character[2] = {1001, 2001};
    // The refusal of this request leaves the close flag at 0, so the login behind it can still use
    // the link; the login's refusal sets the flag.
    refused.requests.push_back(Field(T_FC_CHARACTER_GET_CHARACTER, character, sizeof character));
    MsgFcConnectLogin login = {};
    std::strcpy(login.accountName, "pilot");
    std::strcpy(login.secondText, "wrong");
    refused.requests.push_back(Field(T_FC_CONNECT_LOGIN, &login, sizeof login));
    refused.script = "field wait-for T_FC_CONNECT_LOGIN\n"
                     "field sleep 100\n"
                     "field close\n"
                     "im close\n";
    sessions.push_back(refused);

    // The bonus events in every state and the own timers: a happy hour from 18 to 22 hours
    // (the stand-in's own announcement follows the game start), the cafe bonus coming and
    // going, the three notices, a timer started, paused, continued, replaced and stopped.
    ScriptedSession events{"events", "", SampleSessionRequests()};
    // Read as little-endian floats, these are 1.5, 1.0, 0.3, 1.2 and 1.0.
    const std::string rates = "0000c03f 0000803f 9a99993e 9a99993f 0000803f";
    // 64 bytes in all; the string lengths count hex digits, so 32 zeros are 16 bytes. The pause,
    // continue and stop lines repeat the 7 of the second word.
    const std::string timer = "00000000 07000000 " + std::string(32, '0') + " e803000000000000 " +
                              std::string(40, '0') + " 01000000 02000000 00000000";
    // Each 0x3812 body is 40 bytes: 4, then twice 8, then five floats. The second one ends in
    // 0000807f, which is infinity as a float. The timer lines must keep their order, since 0x4403,
    // 0x4404 and 0x4401 name a timer that has to be there already.
    events.script = "field wait-for T_FC_INFO_GET_CURRENT_MAP_INFO\n"
                    "field send 0x3812 01030000 d7071209000000 00 d7071609000000 00 " + rates + "\n"
                    "field send 0x3812 0b000000 0000000000000000 0000000000000000 cdcccc3d 00000000 00000000 "
                    "9a99993e 0000807f\n"
                    "field send 0x3812 00000000 0000000000000000 0000000000000000 " + rates + "\n"
                    "field send 0x3812 0a000000 0000000000000000 0000000000000000 " + rates + "\n"
                    "field send 0x3812 63000000 0000000000000000 0000000000000000 " + rates + "\n"
                    "field send 0x3813 " + std::string(32, 'a') + "\n"
                    "field send 0x3931 0000000000000000\n"
                    "field send 0x3933 0000000000000000\n"
                    "field send 0x4400 " + timer + "\n"
                    "field send 0x4403 07000000\n"
                    "field send 0x4404 07000000\n"
                    "field send 0x4402 " + timer + "\n"
                    "field send 0x4401 07000000\n"
                    "field sleep 100\n"
                    "field close\n"
                    "im close\n";
    sessions.push_back(events);
    // In the game with the community's lists, a brigade, a formation and a duel.
    sessions.push_back({"community", CommunityScript(), SampleSessionRequests()});
    return sessions;
}
