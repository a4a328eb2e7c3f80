// The IM server's brigades, as far as one client can see them: brigades and their members
// are rows of the file YVEX_STANDIN_BRIGADE names (without it there are none):
//   brigade,NUMBER,NAME,COMMANDER CHARACTER,CAPACITY,MARK VERSION[,MARK FILE]
//     (MARK FILE: a BMP whose bytes are the brigade's stored mark from the start, named
//     relative to the brigade file's folder unless the path is absolute)
//   member,BRIGADE,NAME,CHARACTER,RANK,ON LINE (1/0)
//   pilot,NAME,CHARACTER,accept|refuse     (a pilot outside the brigades, for invitations)
// After the IM login the client hears that the brigades are loaded (0x8220) and asks for
// its own; the answers keep the brigade of this run in memory: a created brigade, a stored
// mark, ranks, expulsions and the disbanding state. Every request is logged.
#include "handlers/ImBrigadeBodies.h"
#include "handlers/MessageBodies.h"
#include "net/MessageTypes.h"
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinSession.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Serves the brigade requests of the IM link from one World, which is filled from the row file at
// its first use and shared by every session of the process. OnImLogin has to come first: it turns
// the login name into a character number kept in the session's values, and OwnNumber reads it back
// for the requests that act for the player. The other handlers look a brigade up by its number or
// by one of its members, change it in place and send the answer. Nothing is written back to the
// file, so changes last until the process ends.
constexpr uint16_t kNameTaken = 0x2471;
constexpr uint16_t kNoSuchCharacter = 0x2002;

// One entry of a brigade's list; number is the character number, the key that bans, rank changes
// and OwnNumber work with. The creator of a brigade enters with rank 1, an invited pilot with rank
// 0.
struct Member
{
    std::string name;
    uint32_t number = 0;
    uint8_t rank = 0;
    uint8_t online = 0;
};

// The capacity of 40 holds for brigades created at run time; a row brings its own. state is 1
// while the brigade is being disbanded and 0 otherwise, and markVersion grows by one with each
// stored mark.
struct Brigade
{
    uint32_t number = 0;
    std::string name;
    uint32_t commander = 0;
    uint32_t capacity = 40;
    uint32_t markVersion = 0;
    uint8_t state = 0;
    std::vector<Member> members;
    std::vector<uint8_t> mark;
};

struct Pilot
{
    std::string name;
    uint32_t number = 0;
    bool accepts = true;
};

struct World
{
    bool loaded = false;
    std::vector<Brigade> brigades;
    std::vector<Pilot> pilots;
    // Created brigades are numbered 100, 101 and so on. Rows should stay below that, since
    // FindBrigade returns the first match and a row with the same number would hide the created
    // brigade.
    uint32_t nextNumber = 100;
};

// A mark file of a brigade row: its bytes, none when it cannot be read.
std::vector<uint8_t> ReadMarkFile(const std::string& brigadeFile, const std::string& name)
{
    std::string path = name;
    const size_t slash = brigadeFile.find_last_of("/\\");
    // A relative name is put behind the brigade file's folder: "data/brigades.csv" and "mark.bmp"
    // give "data/mark.bmp". A brigade file without a slash leaves the name as it is. name[0] is
    // read unchecked, so the caller passes no empty name.
    if (name[0] != '/' && slash != std::string::npos)
        path = brigadeFile.substr(0, slash + 1) + name;
    std::ifstream in(path, std::ios::binary);
    // The stream buffer iterators take the bytes raw, white space included. A stream that failed
    // to open is at its end at once, which gives the empty mark.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns the same object at each call, so handlers change the shared state through the reference.
World& Brigades()
{
    static World world;
    if (world.loaded)
        return world;
    // Set before the reading, so that a missing or unreadable file is tried once and not again at
    // each request.
    world.loaded = true;
    const std::string path = NamedRowFile("YVEX_STANDIN_BRIGADE");
    if (path.empty())
        return world;
    ReadRowFile(path, [&](const std::vector<std::string>& f, const std::string&) {
        if (f.size() >= 6 && f[0] == "brigade") {
            Brigade b;
            b.number = RowNumber(f[1]);
            b.name = f[2];
            b.commander = RowNumber(f[3]);
            b.capacity = RowNumber(f[4]);
            b.markVersion = RowNumber(f[5]);
            if (f.size() >= 7 && !f[6].empty())
                b.mark = ReadMarkFile(path, f[6]);
            world.brigades.push_back(b);
        } else if (f.size() >= 6 && f[0] == "member") {
            // A member is attached to brigades already read, so its row has to stand below the
            // brigade's row; otherwise it is dropped without a log line.
            for (Brigade& b : world.brigades)
                if (b.number == RowNumber(f[1]))
                    b.members.push_back({f[2], RowNumber(f[3]), uint8_t(RowNumber(f[4])), uint8_t(RowNumber(f[5]))});
        } else if (f.size() >= 4 && f[0] == "pilot") {
            // Anything but "refuse" counts as accepting.
            world.pilots.push_back({f[1], RowNumber(f[2]), f[3] != "refuse"});
        }
    });
    return world;
}

// The pointer leads into the world's vector: it holds only until a brigade is added, so use it
// within the handler and don't keep it. Null when no brigade has the number.
Brigade* FindBrigade(uint32_t number)
{
    for (Brigade& b : Brigades().brigades)
        if (b.number == number)
            return &b;
    return nullptr;
}

// Searches the brigades in order and returns the first that lists the character, null when none
// does. The pointer has the same short life as FindBrigade's.
Brigade* BrigadeOfCharacter(uint32_t character)
{
    for (Brigade& b : Brigades().brigades)
        for (const Member& m : b.members)
            if (m.number == character)
                return &b;
    return nullptr;
}

// Reads a fixed-size name field up to its first zero byte. A field filled to the end has no
// terminator, so the size bounds the search.
std::string Field(const uint8_t* p, size_t size)
{
    size_t n = 0;
    while (n < size && p[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Clears the whole field first, so that no stale bytes reach the wire, then copies at most size -
// 1 characters to keep a terminator: a 32-byte field holds 31. The size must be at least 1.
void CopyName(char* out, size_t size, const std::string& name)
{
    std::memset(out, 0, size);
    std::memcpy(out, name.data(), std::min(name.size(), size - 1));
}

// The offset counts from the body, behind the 16-bit type. The copy avoids an unaligned read; the
// length is not checked here, so the message must hold four bytes at that place.
uint32_t U32At(const uint8_t* message, size_t offset)
{
    uint32_t v = 0;
    std::memcpy(&v, message + 2 + offset, sizeof v);
    return v;
}

// Refuses a request: the body names the type of the request that failed next to the reason.
void SendError(CStandinSession& session, MessageType failed, uint16_t code)
{
    ErrorMessageBody error = {};
    error.failedType = failed;
    error.errorCode = code;
    session.SendMessage(T_ERROR, &error, sizeof error);
}

void SendU32(CStandinSession& session, MessageType type, uint32_t value)
{
    session.SendMessage(type, &value, sizeof value);
}

// The character this IM connection plays (its login's name looked up in the members).
uint32_t OwnNumber(CStandinSession& session)
{
    const std::string& text = session.values()["brigade-character"];
    // 0 stands for a login name that no member row carries.
    return text.empty() ? 0 : RowNumber(text);
}

BrigadeMemberRecord MemberRecord(const Member& m)
{
    BrigadeMemberRecord r{};
    CopyName(r.name, sizeof r.name, m.name);
    r.characterNumber = m.number;
    r.rank = m.rank;
    r.onlineState = m.online;
    return r;
}

StandinHandlerFn g_imLogin = nullptr;   // the earlier modules' IM login, run first

// Takes the place of the login handler registered earlier and therefore calls it first, so that
// its answer goes out before the brigade notice.
void OnImLogin(CStandinSession& session, const uint8_t* message, int length)
{
    if (g_imLogin != nullptr)
        g_imLogin(session, message, length);
    // The name lies in bytes 40 to 59 of the login's body.
    const std::string name = Field(message + 2 + 40, 20);
    session.values()["brigade-login-name"] = name;
    // The loop does not stop at a match: with the same name in several rows, the last one gives
    // the character.
    for (const Brigade& b : Brigades().brigades)
        for (const Member& m : b.members)
            if (m.name == name)
                session.values()["brigade-character"] = std::to_string(m.number);
    // Without brigades the IM server has nothing to report loaded.
    if (Brigades().brigades.empty())
        return;
    const uint32_t zero = 0;
    session.SendMessage(T_IC_GUILD_LOADING_GUILD_DONE, &zero, sizeof zero);
}

// 0x8202 {u32 brigade}: the record and its members.
void OnGetInfo(CStandinSession& session, const uint8_t* message, int)
{
    const Brigade* b = FindBrigade(U32At(message, 0));
    // An unknown brigade gets no answer, unlike in OnGetMark.
    if (b == nullptr)
        return;
    BrigadeRecord record{};
    CopyName(record.name, sizeof record.name, b->name);
    record.brigadeNumber = b->number;
    record.commanderNumber = b->commander;
    record.memberCapacity = b->capacity;
    // The count travels in one byte. With 300 members it says 255, and the loop below runs to the
    // same count, so the records sent match the number announced.
    record.count = uint8_t(std::min<size_t>(b->members.size(), 255));
    record.state = b->state;
    record.markVersion = b->markVersion;
    std::vector<uint8_t> body(reinterpret_cast<const uint8_t*>(&record),
                              reinterpret_cast<const uint8_t*>(&record) + sizeof record);
    for (size_t i = 0; i < record.count; ++i) {
        const BrigadeMemberRecord m = MemberRecord(b->members[i]);
        body.insert(body.end(), reinterpret_cast<const uint8_t*>(&m), reinterpret_cast<const uint8_t*>(&m) + sizeof m);
    }
    session.SendMessage(T_IC_GUILD_GET_GUILD_INFO_OK, body.data(), int(body.size()));
}

// 0x8219 {u32 brigade}: the stored mark (none yet: zero bytes).
void OnGetMark(CStandinSession& session, const uint8_t* message, int)
{
    const uint32_t number = U32At(message, 0);
    const Brigade* b = FindBrigade(number);
    // The header is brigade number, mark version and byte count, four bytes each. An unknown
    // brigade is still answered, with version 0 and no bytes.
    std::vector<uint8_t> body(12, 0);
    const uint32_t version = b != nullptr ? b->markVersion : 0;
    const uint32_t n = b != nullptr ? uint32_t(b->mark.size()) : 0;
    std::memcpy(body.data(), &number, 4);
    std::memcpy(body.data() + 4, &version, 4);
    std::memcpy(body.data() + 8, &n, 4);
    if (b != nullptr)
        body.insert(body.end(), b->mark.begin(), b->mark.end());
    session.SendMessage(T_IC_GUILD_GET_GUILD_MARK_OK, body.data(), int(body.size()));
}

// 0x8204 {u32 brigade}: {name[32], number, mark version}.
void OnGetOther(CStandinSession& session, const uint8_t* message, int)
{
    const Brigade* b = FindBrigade(U32At(message, 0));
    if (b == nullptr)
        return;
    uint8_t body[40] = {};
    CopyName(reinterpret_cast<char*>(body), 32, b->name);
    std::memcpy(body + 32, &b->number, 4);
    std::memcpy(body + 36, &b->markVersion, 4);
    session.SendMessage(T_IC_GUILD_GET_OTHER_GUILD_INFO_OK, body, sizeof body);
}

// 0x8200 {name[30]}: a new brigade led by the player, unless the name is taken.
void OnCreate(CStandinSession& session, const uint8_t* message, int)
{
    const std::string name = Field(message + 2, 30);
    World& world = Brigades();
    for (const Brigade& b : world.brigades) {
        if (b.name == name) {
            SendError(session, T_IC_GUILD_CREATE, kNameTaken);
            return;
        }
    }
    Brigade b;
    b.number = world.nextNumber++;
    b.name = name;
    b.commander = OwnNumber(session);
    // The creator becomes the first member with rank 1 and on line. This entry is also what lets
    // BrigadeOfCharacter find the new brigade for later invitations and marks.
    b.members.push_back({session.values()["brigade-login-name"], b.commander, 1, 1});
    // Adding may move the vector's contents, which ends the life of all Brigade pointers; the
    // answer below is filled from the local copy.
    world.brigades.push_back(b);
    MsgIcGuildCreateOk created{};
    CopyName(created.name, sizeof created.name, name);
    created.brigadeNumber = b.number;
    session.SendMessage(T_IC_GUILD_CREATE_OK, &created, sizeof created);
}

// 0x8206 {name[20]}: an outside pilot joins or refuses; anybody else is unknown.
void OnInvite(CStandinSession& session, const uint8_t* message, int)
{
    const std::string name = Field(message + 2, 20);
    for (const Pilot& pilot : Brigades().pilots) {
        if (pilot.name != name)
            continue;
        if (!pilot.accepts) {
            MsgIcGuildRejectInviteOk rejected{};
            CopyName(rejected.name, sizeof rejected.name, name);
            session.SendMessage(T_IC_GUILD_REJECT_INVITE_OK, &rejected, sizeof rejected);
            return;
        }
        // Joins with rank 0 and on line. When the player has no brigade the pilot is stored
        // nowhere, yet the acceptance is still sent.
        Member joined{pilot.name, pilot.number, 0, 1};
        if (Brigade* b = BrigadeOfCharacter(OwnNumber(session)))
            b->members.push_back(joined);
        const BrigadeMemberRecord record = MemberRecord(joined);
        session.SendMessage(T_IC_GUILD_ACCEPT_INVITE_OK, &record, sizeof record);
        return;
    }
    SendError(session, T_IC_GUILD_REQUEST_INVITE, kNoSuchCharacter);
}

// The brigade is found through the banned character, not through the sender. The answer goes out
// even when nobody was removed.
void OnBan(CStandinSession& session, const uint8_t* message, int)
{
    const uint32_t character = U32At(message, 0);
    if (Brigade* b = BrigadeOfCharacter(character))
        b->members.erase(std::remove_if(b->members.begin(), b->members.end(),
                                        [&](const Member& m) { return m.number == character; }),
                         b->members.end());
    SendU32(session, T_IC_GUILD_BAN_MEMBER_OK, character);
}

void OnLeave(CStandinSession& session, const uint8_t*, int)
{
    // The character comes from the login; the body of the request is not read.
    SendU32(session, T_IC_GUILD_LEAVE_OK, OwnNumber(session));
}

// Only marks the brigade, which stays in the world so that OnCancelDisband can reset it; OnGetInfo
// reports the state from then on.
void OnDisband(CStandinSession& session, const uint8_t* message, int)
{
    if (Brigade* b = FindBrigade(U32At(message, 0)))
        b->state = 1;
    const uint8_t state = 1;
    session.SendMessage(T_IC_GUILD_CHANGE_GUILD_STATE, &state, sizeof state);
}

// 0x8215 {u32 brigade}: the disbanding date, seven days ahead.
void OnDisbandDate(CStandinSession& session, const uint8_t*, int)
{
    // Counted from the moment of the request, not from the disbanding, so each request gives a
    // later date. The fields below are in UTC.
    const std::time_t later = std::time(nullptr) + 7 * 24 * 3600;
    std::tm when{};
#if defined(_WIN32)
    // The Windows function takes the result first, the POSIX one the time first.
    gmtime_s(&when, &later);
#else
    gmtime_r(&later, &when);
#endif
    WireDateTime date{};
    // tm counts years from 1900 and months from 0: 125 and 0 become 2025 and 1.
    date.year = uint16_t(when.tm_year + 1900);
    date.month = uint8_t(when.tm_mon + 1);
    date.day = uint8_t(when.tm_mday);
    date.hour = uint8_t(when.tm_hour);
    date.minute = uint8_t(when.tm_min);
    date.second = uint8_t(when.tm_sec);
    session.SendMessage(T_IC_GUILD_GET_DISMEMBER_DATE_OK, &date, sizeof date);
}

void OnCancelDisband(CStandinSession& session, const uint8_t* message, int)
{
    if (Brigade* b = FindBrigade(U32At(message, 0)))
        b->state = 0;
    const uint8_t state = 0;
    session.SendMessage(T_IC_GUILD_CANCEL_DISMEMBER_OK, &state, sizeof state);
}

// 0x821B {u32 n, n bytes}: stored, answered with the next version and the same bytes.
void OnSetMark(CStandinSession& session, const uint8_t* message, int length)
{
    const uint32_t n = U32At(message, 0);
    // Six bytes are the type and the count, so a mark of 100 bytes needs a message of 106. A
    // negative length is sorted out first, as the cast would turn it into a huge one. A short
    // message is dropped unanswered, before any byte of the mark is read.
    if (length < 0 || size_t(length) < 6 + size_t(n))
        return;
    Brigade* b = BrigadeOfCharacter(OwnNumber(session));
    uint32_t version = 1;
    if (b != nullptr) {
        b->mark.assign(message + 6, message + 6 + n);
        // Raised before it is read, so the answer and the stored brigade agree: version 3 becomes
        // 4 in both. A player without a brigade is told version 1 and nothing is stored.
        version = ++b->markVersion;
    }
    std::vector<uint8_t> body(8, 0);
    std::memcpy(body.data(), &version, 4);
    std::memcpy(body.data() + 4, &n, 4);
    body.insert(body.end(), message + 6, message + 6 + n);
    session.SendMessage(T_IC_GUILD_SET_GUILD_MARK_OK, body.data(), int(body.size()));
}

// 0x821D {u32 character, u8 rank, 3}: the same back.
void OnSetRank(CStandinSession& session, const uint8_t* message, int)
{
    const uint32_t character = U32At(message, 0);
    if (Brigade* b = BrigadeOfCharacter(character))
        for (Member& m : b->members)
            if (m.number == character)
                m.rank = message[2 + 4];
    // Echoes the eight body bytes, padding included, whether or not a member was found.
    session.SendMessage(T_IC_GUILD_SET_RANK_OK, message + 2, 8);
}

// 0x8208 {u32 brigade}: the player's own member record.
void OnAcceptInvite(CStandinSession& session, const uint8_t*, int)
{
    const uint32_t own = OwnNumber(session);
    // Stands in when the player is in no brigade: a nameless record with rank 0, on line.
    Member self{"", own, 0, 1};
    if (const Brigade* b = BrigadeOfCharacter(own))
        for (const Member& m : b->members)
            if (m.number == own)
                self = m;
    const BrigadeMemberRecord record = MemberRecord(self);
    session.SendMessage(T_IC_GUILD_ACCEPT_INVITE_OK, &record, sizeof record);
}

}  // namespace

// The brigade of a character and its name, for the character record (0 and "" when none).
uint32_t StandinBrigadeOfCharacter(uint32_t character, std::string* name)
{
    const Brigade* b = BrigadeOfCharacter(character);
    // The name is optional; when asked for it is always written, so no old text remains for a
    // character without a brigade.
    if (name != nullptr)
        *name = b != nullptr ? b->name : std::string();
    return b != nullptr ? b->number : 0;
}

void RegisterBrigadeAnswers(CStandinHandlerRegistry& registry)
{
    // Looked up before the Add below, so that g_imLogin holds an earlier module's handler and not
    // OnImLogin, which would then call itself without end. Modules with a login handler of their
    // own must therefore register first.
    if (const StandinHandler* login = registry.Find(kLinkIm, T_IC_CONNECT_LOGIN))
        g_imLogin = login->handle;
    registry.Add(FixedRequest(kLinkIm, T_IC_CONNECT_LOGIN, 2 + 94, OnImLogin));
    registry.Add(FixedRequest(kLinkIm, T_IC_GUILD_GET_GUILD_INFO, 2 + 4, OnGetInfo));
    registry.Add(FixedRequest(kLinkIm, T_IC_GUILD_GET_GUILD_MARK, 2 + 4, OnGetMark));
    registry.Add(FixedRequest(kLinkIm, T_IC_GUILD_GET_OTHER_GUILD_INFO, 2 + 4, OnGetOther));
    registry.Add(FixedRequest(kLinkIm, T_IC_GUILD_CREATE, 2 + 30, OnCreate));
    registry.Add(FixedRequest(kLinkIm, T_IC_GUILD_REQUEST_INVITE, 2 + 20, OnInvite));
    registry.Add(FixedRequest(kLinkIm, T_IC_GUILD_BAN_MEMBER, 2 + 4, OnBan));
    registry.Add(FixedRequest(kLinkIm, T_IC_GUILD_LEAVE, 2 + 4, OnLeave));
    registry.Add(FixedRequest(kLinkIm, T_IC_GUILD_DISMEMBER, 2 + 4, OnDisband));
    registry.Add(FixedRequest(kLinkIm, T_IC_GUILD_GET_DISMEMBER_DATE, 2 + 4, OnDisbandDate));
    registry.Add(FixedRequest(kLinkIm, T_IC_GUILD_CANCEL_DISMEMBER, 2 + 4, OnCancelDisband));
    // The mark's bytes follow the fixed six, so the length varies and OnSetMark checks it against
    // the count itself.
    registry.Add(CountedRequest(kLinkIm, T_IC_GUILD_SET_GUILD_MARK, 2 + 4, 1, 4, 2, OnSetMark));
    registry.Add(FixedRequest(kLinkIm, T_IC_GUILD_SET_RANK, 2 + 8, OnSetRank));
    registry.Add(FixedRequest(kLinkIm, T_IC_GUILD_ACCEPT_INVITE, 2 + 4, OnAcceptInvite));
    // No function is given: a rejected invitation changes nothing in the world and this module
    // sends no answer to it.
    registry.Add(FixedRequest(kLinkIm, T_IC_GUILD_REJECT_INVITE, 2 + 4, nullptr));
}
