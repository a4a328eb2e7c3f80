// Formations (parties) with the stand-in's pilots. A formation lives on both links of one
// client: the IM link carries its membership, the field link its creation and
// invitations. Bodies count from the byte after the 16-bit type.
//
//   IM 0x8300 {u32 character}         -> field 0x3C00 {u64 new formation id}; the character
//                                        leads
//   field 0x3C01 {char[20] name}      -> Wingman (any case) accepts: IM 0x8301 {u64 id, its
//                                        36-byte member record, 4 zero}; Rook, who refuses
//                                        invitations: field 0x3C05 {u64 id, name, 4 zero};
//                                        anyone else: T_ERROR {0x3C01, 0x2002}
//   IM 0x8308 {u64 id}                -> 0x8309 {u64 id, u32 own number, 4 zero}
//   IM 0x8306 {u64 id, u64 member}    -> 0x8307 {u64 id, u32 member, 4 zero}
//   IM 0x830A {u64 id, u32 own, u32 new} -> 0x830B {u64 id, u32 old, u32 new}
//   IM 0x830E {u64 id, u8 shape, 7}   -> 0x830F {u64 id, u8 shape, 7 zero}
//   IM 0x8304 {u64 id}                -> 0x8305 {u64 id, u32 leader, u32 n, n member records}:
//                                        Wingman when he is in it; a formation the client
//                                        was put into by a script (0x8313) is Wingman's,
//                                        with the pilots of the formation file after him,
//                                        then 0x830F {u64 id, u8 shape, 7 zero} with the
//                                        file's flight shape
//   IM 0x8310 {u32 own}               -> in Wingman's formation, as its leader: 0x8318 {5 x
//                                        u32}: the file's pilots, then the client, in their
//                                        slot order; the client flies in formation until
//                                        it cancels (0x8312 {u32 own}); otherwise logged
//   field 0x3C03 / 0x3C04 {u64}       -> logged
// Wingman, while he is in the client's formation, is the member the item play's calls for
// help come from (StandinFormationMember).
// The formation file (YVEX_STANDIN_FORMATION) holds "shape,N" and "member,number,name,map,
// channel" rows: the pilots flying in Wingman's formation (the units file plays them).
// While the client flies in formation, the unit play logs where each of its position
// reports lies in the leader's frame (UnitAnswers).
// The chat module relays party chat to the IM links that share the formation id kept here.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinSession.h"

#include "net/ErrorCodes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr uint64_t kFirstFormationId = 0x0000770000000001ULL;
constexpr uint32_t kWingmanNumber = 3104;
constexpr uint16_t kSampleMap = 3001;
constexpr uint16_t kSampleChannel = 1;
constexpr size_t kNameSize = 20;

std::string Value(CStandinSession& session, const char* key)
{
    const auto found = session.values().find(key);
    return found != session.values().end() ? found->second : std::string();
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

// The formation of a client, kept on its field link's account (both links share it).
std::string& Kept(CStandinSession& session, const char* key)
{
    return session.values()[std::string("formation-") + key];
}

uint64_t FormationOf(CStandinSession& session)
{
    return std::strtoull(Kept(session, "id").c_str(), nullptr, 10);
}

// Both links of the client. `creator`: the leader is the own character.
void SetFormation(CStandinSession& session, uint64_t id, uint32_t leader, bool creator = true)
{
    for (CStandinSession* link : {&session, Partner(session, session.link() == kLinkIm ? kLinkField : kLinkIm)}) {
        if (link == nullptr)
            continue;
        Kept(*link, "id") = std::to_string(id);
        Kept(*link, "leader") = std::to_string(leader);
        Kept(*link, "wingman") = creator ? "0" : "1";
        if (id != 0 && creator)
            Kept(*link, "own") = std::to_string(leader);
    }
}

void KeepWingman(CStandinSession& session)
{
    for (CStandinSession* link : {&session, Partner(session, session.link() == kLinkIm ? kLinkField : kLinkIm)})
        if (link != nullptr)
            Kept(*link, "wingman") = "1";
}

// A 36-byte member record: number, name, 8 unread bytes, map, channel.
void MemberRecord(uint8_t* record, uint32_t number, const std::string& name, uint16_t map, uint16_t channel)
{
    std::memset(record, 0, 36);
    std::memcpy(record, &number, 4);
    std::memcpy(record + 4, name.data(), std::min<size_t>(name.size(), kNameSize - 1));
    std::memcpy(record + 32, &map, 2);
    std::memcpy(record + 34, &channel, 2);
}

void WingmanRecord(uint8_t* record)
{
    MemberRecord(record, kWingmanNumber, "Wingman", kSampleMap, kSampleChannel);
}

// Wingman's formation as the formation file describes it: its flight shape (0: none
// set) and the pilots flying in it besides him.
struct FormationPilot {
    uint32_t number = 0;
    std::string name;
    uint16_t map = 0, channel = 0;
};
struct FormationFile {
    uint8_t shape = 0;
    std::vector<FormationPilot> pilots;
};

FormationFile ReadFormationFile(CStandinSession& session)
{
    FormationFile file;
    const std::string path = NamedRowFile("YVEX_STANDIN_FORMATION");
    if (path.empty())
        return file;
    const bool read = ReadRowFile(path, [&](const std::vector<std::string>& row, const std::string& line) {
        if (row.size() >= 2 && row[0] == "shape") {
            file.shape = uint8_t(RowNumber(row[1]));
        } else if (row.size() >= 5 && row[0] == "member") {
            const uint16_t map = uint16_t(RowNumber(row[3])), channel = uint16_t(RowNumber(row[4]));
            file.pilots.push_back({RowNumber(row[1]), row[2], map, channel});
        } else {
            session.Log("formation file: row not understood: %s", line.c_str());
        }
    });
    if (!read)
        session.Log("formation file: cannot read %s", path.c_str());
    return file;
}

bool LedByWingman(CStandinSession& session)
{
    return FormationOf(session) != 0 && Kept(session, "leader") == std::to_string(kWingmanNumber);
}

// Formation flight of the client, kept on both links (the unit play reads it on the
// field link): its own number while it flies, empty when it does not.
void SetFlying(CStandinSession& session, const std::string& own)
{
    for (CStandinSession* link : {&session, Partner(session, session.link() == kLinkIm ? kLinkField : kLinkIm)})
        if (link != nullptr)
            Kept(*link, "flying") = own;
}

std::string NameField(const uint8_t* field)
{
    return std::string(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), kNameSize));
}

bool SameName(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void SendError(CStandinSession& session, uint16_t request, uint16_t code)
{
    ErrorMessageBody body{};
    body.failedType = request;
    body.errorCode = code;
    session.SendMessage(T_ERROR, &body, sizeof body);
}

void OnCreate(CStandinSession& session, const uint8_t* message, int)
{
    uint32_t leader = 0;
    std::memcpy(&leader, message + 2, 4);
    static uint64_t next = kFirstFormationId;
    const uint64_t id = next++;
    SetFormation(session, id, leader);
    CStandinSession* field = Partner(session, kLinkField);
    if (field != nullptr)
        field->SendMessage(T_FC_PARTY_CREATE_OK, &id, sizeof id);
    else
        session.Log("formation %llu: no field link to answer on", static_cast<unsigned long long>(id));
}

void OnInvite(CStandinSession& session, const uint8_t* message, int)
{
    const std::string name = NameField(message + 2);
    const uint64_t id = FormationOf(session);
    if (SameName(name, "Wingman")) {
        uint8_t body[48] = {};
        std::memcpy(body, &id, 8);
        WingmanRecord(body + 8);
        KeepWingman(session);
        if (CStandinSession* im = Partner(session, kLinkIm))
            im->SendMessage(T_IC_PARTY_ACCEPT_INVITE_OK, body, sizeof body);
        return;
    }
    if (SameName(name, "Rook")) {
        uint8_t body[32] = {};
        std::memcpy(body, &id, 8);
        std::memcpy(body + 8, message + 2, kNameSize);
        body[8 + kNameSize - 1] = 0;
        session.SendMessage(T_FC_PARTY_REJECT_INVITE_OK, body, sizeof body);
        return;
    }
    SendError(session, T_FC_PARTY_REQUEST_INVITE, 0x2002);
}

void OnLeave(CStandinSession& session, const uint8_t* message, int)
{
    uint8_t body[16] = {};
    std::memcpy(body, message + 2, 8);
    const uint32_t own = uint32_t(std::strtoul(Kept(session, "own").c_str(), nullptr, 10));
    std::memcpy(body + 8, &own, 4);
    session.SendMessage(T_IC_PARTY_LEAVE_OK, body, sizeof body);
    SetFormation(session, 0, 0);
}

void OnBan(CStandinSession& session, const uint8_t* message, int)
{
    uint8_t body[16] = {};
    std::memcpy(body, message + 2, 12);   // the id and the member's low word
    session.SendMessage(T_IC_PARTY_BAN_MEMBER_OK, body, sizeof body);
}

void OnTransfer(CStandinSession& session, const uint8_t* message, int)
{
    uint8_t body[16] = {};
    std::memcpy(body, message + 2, 16);
    uint32_t newLeader = 0;
    std::memcpy(&newLeader, body + 12, 4);
    Kept(session, "leader") = std::to_string(newLeader);
    session.SendMessage(T_IC_PARTY_TRANSFER_MASTER_OK, body, sizeof body);
}

void OnShape(CStandinSession& session, const uint8_t* message, int)
{
    uint8_t body[16] = {};
    std::memcpy(body, message + 2, 9);
    session.SendMessage(T_IC_PARTY_CHANGE_FLIGHT_FORMATION_OK, body, sizeof body);
}

void OnGetAllMember(CStandinSession& session, const uint8_t* message, int)
{
    uint64_t id = 0;
    std::memcpy(&id, message + 2, 8);
    if (id != FormationOf(session))
        SetFormation(session, id, kWingmanNumber, false);
    const uint32_t leader = uint32_t(std::strtoul(Kept(session, "leader").c_str(), nullptr, 10));
    const bool wingman = Kept(session, "wingman") == "1";
    // Wingman's own formation has the file's pilots as well.
    const FormationFile file = LedByWingman(session) ? ReadFormationFile(session) : FormationFile();
    const uint32_t count = (wingman ? 1 : 0) + uint32_t(file.pilots.size());
    std::vector<uint8_t> body(16 + 36 * count, 0);
    std::memcpy(body.data(), &id, 8);
    std::memcpy(body.data() + 8, &leader, 4);
    std::memcpy(body.data() + 12, &count, 4);
    uint8_t* record = body.data() + 16;
    if (wingman) {
        WingmanRecord(record);
        record += 36;
    }
    for (const FormationPilot& pilot : file.pilots) {
        MemberRecord(record, pilot.number, pilot.name, pilot.map, pilot.channel);
        record += 36;
    }
    session.SendMessage(T_IC_PARTY_PUT_ALL_MEMBER, body.data(), int(body.size()));
    if (file.shape != 0) {
        uint8_t shape[16] = {};
        std::memcpy(shape, &id, 8);
        shape[8] = file.shape;
        session.SendMessage(T_IC_PARTY_CHANGE_FLIGHT_FORMATION_OK, shape, sizeof shape);
    }
}

// A member asks its leader for a flight position. As Wingman, the stand-in numbers the
// flying members in list order: the file's pilots, then the client.
void OnGetFlightPosition(CStandinSession& session, const uint8_t* message, int)
{
    if (!LedByWingman(session))
        return;
    uint32_t own = 0;
    std::memcpy(&own, message + 2, 4);
    const FormationFile file = ReadFormationFile(session);
    uint32_t slots[5] = {};
    size_t used = 0;
    for (const FormationPilot& pilot : file.pilots)
        if (used < 4)
            slots[used++] = pilot.number;
    slots[used] = own;
    SetFlying(session, std::to_string(own));
    session.SendMessage(T_IC_PARTY_ALL_FLIGHT_POSITION, slots, sizeof slots);
}

void OnCancelFlightPosition(CStandinSession& session, const uint8_t*, int)
{
    SetFlying(session, std::string());
}

void OnLogOnly(CStandinSession&, const uint8_t*, int) {}
}  // namespace

void RegisterFormationAnswers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkIm, T_IC_PARTY_CREATE, 2 + 4, OnCreate));
    registry.Add(FixedRequest(kLinkField, T_FC_PARTY_REQUEST_INVITE, 2 + 20, OnInvite));
    registry.Add(FixedRequest(kLinkIm, T_IC_PARTY_LEAVE, 2 + 8, OnLeave));
    registry.Add(FixedRequest(kLinkIm, T_IC_PARTY_BAN_MEMBER, 2 + 16, OnBan));
    registry.Add(FixedRequest(kLinkIm, T_IC_PARTY_TRANSFER_MASTER, 2 + 16, OnTransfer));
    registry.Add(FixedRequest(kLinkIm, T_IC_PARTY_CHANGE_FLIGHT_FORMATION, 2 + 16, OnShape));
    registry.Add(FixedRequest(kLinkIm, T_IC_PARTY_GET_FLIGHT_POSITION, 2 + 4, OnGetFlightPosition));
    registry.Add(FixedRequest(kLinkIm, T_IC_PARTY_CANCEL_FLIGHT_POSITION, 2 + 4, OnCancelFlightPosition));
    registry.Add(FixedRequest(kLinkIm, T_IC_PARTY_GET_ALL_MEMBER, 2 + 8, OnGetAllMember));
    registry.Add(FixedRequest(kLinkField, T_FC_PARTY_ACCEPT_INVITE, 2 + 8, OnLogOnly));
    registry.Add(FixedRequest(kLinkField, T_FC_PARTY_REJECT_INVITE, 2 + 8, OnLogOnly));
}

uint32_t StandinFormationMember(CStandinSession& session)
{
    return FormationOf(session) != 0 && Kept(session, "wingman") == "1" ? kWingmanNumber : 0;
}
