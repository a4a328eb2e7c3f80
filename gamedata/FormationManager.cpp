/*
 * Keeps the client's picture of one formation and turns both server messages and player actions
 * into changes of it. A message body enters an On... handler, is bounds-checked by Read, and then
 * goes through AddMember, RemoveMember, SetMaster or Clear, which update the member list and the
 * linked units and tell the host. Requests run the other way: they pack a raw body and hand it to
 * the host for the field or IM server. formationId, leaderNumber, role and shape are shared by
 * both paths, so a handler has to set them before it calls AddMember, which reads them. Flight
 * slots are numbered from list order and are sent out again when a flag changes.
 */
#include "gamedata/FormationManager.h"

#include "net/MessageTypes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint16_t kVoiceAddMember = 0xD083;
constexpr uint32_t kNoticeColour = 0xFFFF;

// Copies sizeof out bytes from any offset, aligned or not, because memcpy does the access. T may
// be an array: a char[20] needs 20 bytes. On false, out keeps its old value, which the status
// handlers rely on for short bodies.
template <typename T>
bool Read(const uint8_t* body, size_t length, size_t offset, T& out)
{
    // The first test keeps the subtraction from wrapping: with length 3 and offset 8, 3 - 8 would
    // be a huge size_t. With length 10 and offset 8, two bytes remain, so a 4-byte read fails.
    if (length < offset || length - offset < sizeof out)
        return false;
    std::memcpy(&out, body + offset, sizeof out);
    return true;
}

// A 20-byte name of a message: bounded and terminated.
std::string Name20(const char* name)
{
    // A name that fills all 20 bytes has no terminator, so the count stops at 20 as well as at a
    // zero byte.
    size_t n = 0;
    while (n < 20 && name[n] != 0)
        ++n;
    return std::string(name, n);
}

void Put(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const uint8_t* b = static_cast<const uint8_t*>(data);
    out.insert(out.end(), b, b + size);
}

// The argument's type decides how many bytes go out, so callers cast where the layout needs
// another width: uint16_t(0) appends two bytes, uint64_t(number) eight.
template <typename T>
void Put(std::vector<uint8_t>& out, T value)
{
    Put(out, &value, sizeof value);
}

}  // namespace

CFormationManager::CFormationManager(CFormationHost& formationHost) : host(&formationHost) {}

// Clear calls the host and touches the linked units, so both have to outlive the manager.
CFormationManager::~CFormationManager() { Clear(); }

void CFormationManager::Say(const std::string& text, uint32_t colour, int lineKind)
{
    host->AddSystemMessage(text.c_str(), colour, lineKind);
}

void CFormationManager::Say(const char* text, uint32_t colour, int lineKind)
{
    host->AddSystemMessage(text, colour, lineKind);
}

// The returned pointer stays valid while the list grows, since the list holds unique_ptrs and the
// members themselves do not move. RemoveMember or Clear ends its life.
FormationMember* CFormationManager::FindMember(uint32_t number, uint32_t high)
{
    for (auto& m : members) {
        if (m->number == number && m->numberHigh == high)
            return m.get();
    }
    return nullptr;
}

// A member whose unit is null cannot be found this way, because the index lives in the unit and
// not in the member.
FormationMember* CFormationManager::FindMemberByClientIndex(uint16_t index)
{
    for (auto& m : members) {
        if (m->unit != nullptr && m->unit->clientIndex == index)
            return m.get();
    }
    return nullptr;
}

FormationMember* CFormationManager::FindFlyingMember(uint32_t number, uint32_t high)
{
    FormationMember* m = FindMember(number, high);
    return m != nullptr && m->inFlight ? m : nullptr;
}

FormationMember* CFormationManager::FindFlyingMemberByClientIndex(uint16_t index)
{
    for (auto& m : members) {
        if (m->inFlight && m->unit != nullptr && m->unit->clientIndex == index)
            return m.get();
    }
    return nullptr;
}

// The stored name is cut by Name20 before the comparison because it may lack a terminator. The
// argument must be a terminated string; the first match wins.
FormationMember* CFormationManager::FindMemberByName(const char* name)
{
    for (auto& m : members) {
        if (Name20(m->info.name) == name)
            return m.get();
    }
    return nullptr;
}

int CFormationManager::IsFightOpponent(uint32_t number) const
{
    for (const FormationOpponent& o : opponents) {
        if (o.characterNumber == number)
            return 1;
    }
    return 0;
}

void CFormationManager::SetMemberTalking(const char* name)
{
    if (FormationMember* m = FindMemberByName(name))
        m->talking = 1;
}

void CFormationManager::ClearMemberTalking(const char* name)
{
    if (FormationMember* m = FindMemberByName(name))
        m->talking = 0;
}

void CFormationManager::TickWindowTimer(float seconds)
{
    if (inFormation)
        host->TickFormationWindow(seconds);
}

// ---- Requests ---------------------------------------------------------------------

void CFormationManager::AcceptInvite(uint64_t id)
{
    host->WriteFieldMessage(T_FC_PARTY_ACCEPT_INVITE, &id, sizeof id);
    // Stored before the server answers, because OnAcceptInviteOk drops a reply whose id differs
    // from formationId.
    formationId = id;
}

void CFormationManager::RejectInvite(uint64_t id)
{
    host->WriteFieldMessage(T_FC_PARTY_REJECT_INVITE, &id, sizeof id);
    formationId = 0;
}

// Only asks. The local state stays as it is until OnLeaveOk or OnDismemberOk clears it.
void CFormationManager::Leave()
{
    host->WriteImMessage(T_IC_PARTY_LEAVE, &formationId, sizeof formationId);
}

void CFormationManager::BanMember(uint32_t number)
{
    std::vector<uint8_t> body;
    Put(body, formationId);
    // Widened to eight bytes, which makes the body 16 bytes long: the formation id and then the
    // number.
    Put(body, uint64_t(number));
    host->WriteImMessage(T_IC_PARTY_BAN_MEMBER, body.data(), body.size());
}

void CFormationManager::TransferMaster(uint32_t number)
{
    std::vector<uint8_t> body;
    Put(body, formationId);
    // The old leader comes before the new one, so the new leader sits at offset 12, the same
    // offset OnTransferMasterOk reads.
    Put(body, host->OwnNumber());
    Put(body, number);
    host->WriteImMessage(T_IC_PARTY_TRANSFER_MASTER, body.data(), body.size());
}

// Sent again at every member change while the player leads: laid out in place, without
// a buffer on the heap. The formation, the shape and seven zero bytes.
void CFormationManager::SendShape()
{
    uint8_t body[sizeof formationId + 8] = {};
    std::memcpy(body, &formationId, sizeof formationId);
    body[sizeof formationId] = shape;
    host->WriteImMessage(T_IC_PARTY_CHANGE_FLIGHT_FORMATION, body, sizeof body);
}

void CFormationManager::ChangeFlightFormation(uint8_t newShape)
{
    // Set before SendShape, which takes the shape from this field. OnChangeFlightFormationOk later
    // stores the shape the server reports.
    shape = newShape;
    SendShape();
    SendAllFlightPosition();
}

void CFormationManager::RequestFlightPosition()
{
    const uint32_t number = host->OwnNumber();
    host->WriteImMessage(T_IC_PARTY_GET_FLIGHT_POSITION, &number, sizeof number);
    // A provisional slot, held until OnAllFlightPosition brings the real one. The flag set after
    // it matters as well: that handler ignores the list while ownInFlight is zero.
    ownSlot = 5;
    ownInFlight = 1;
}

std::vector<uint32_t> CFormationManager::FlyingNumbers(size_t most) const
{
    std::vector<uint32_t> numbers;
    for (const auto& m : members) {
        if (m->inFlight && numbers.size() < most)
            numbers.push_back(m->number);
    }
    return numbers;
}

// Numbers the flying members from 1 in list order, which closes gaps. With members A, B and C of
// which A and C fly, A gets slot 1, C gets slot 2, and the list sent is A, C, 0, 0, 0.
void CFormationManager::SendAllFlightPosition()
{
    uint8_t slot = 0;
    for (auto& m : members) {
        if (m->inFlight)
            m->slot = ++slot;
    }
    if (slot > 0)
        ownInFlight = 1;
    // The array below holds five numbers, so a sixth flying member would write past its end. In
    // that case the local slots are already assigned but nothing is sent.
    if (slot >= 6)
        return;
    uint32_t numbers[5] = {};
    int i = 0;
    for (const auto& m : members) {
        if (m->inFlight)
            numbers[i++] = m->number;
    }
    // Also sent when nobody flies. The list is then all zeros, and OnAllFlightPosition reads a
    // zero as an empty slot.
    host->WriteImMessage(T_IC_PARTY_ALL_FLIGHT_POSITION, numbers, sizeof numbers);
}

// Party requests to the field server end with the count and numbers of the members
// flying in formation (at most five).
void CFormationManager::SendWithFlyingMembers(uint16_t type, std::vector<uint8_t>& body)
{
    // The cap of five matches the five flight slots; further flying members are left out of the
    // request.
    const std::vector<uint32_t> numbers = FlyingNumbers(5);
    Put(body, uint32_t(numbers.size()));
    for (uint32_t n : numbers)
        Put(body, n);
    host->WriteFieldMessage(type, body.data(), body.size());
}

void CFormationManager::RequestPartyWarp()
{
    std::vector<uint8_t> body;
    SendWithFlyingMembers(T_FC_PARTY_REQUEST_PARTY_WARP, body);
}

void CFormationManager::RequestPartyWarpWithMapName(const char* text)
{
    std::vector<uint8_t> body;
    // Null and text that does not begin with a number both give 0. The cast keeps the low 16 bits.
    Put(body, uint16_t(std::strtol(text != nullptr ? text : "0", nullptr, 10)));
    Put(body, uint16_t(0));
    SendWithFlyingMembers(T_FC_PARTY_REQUEST_PARTY_WARP_WITH_MAP_NAME, body);
}

void CFormationManager::RequestPartyObjectEvent(uint32_t eventNumber, const FormationVector& p)
{
    // Converting a float that does not fit is undefined in C++, so anything outside the range
    // becomes 0, and so does NaN, which fails both comparisons. The fraction is dropped: 12.9
    // gives 12, and -32768.5 still fits as -32768.
    auto truncate = [](float v) -> int16_t {
        return (v > -32769.0f && v < 32768.0f) ? int16_t(v) : int16_t(0);
    };
    std::vector<uint8_t> body;
    Put(body, eventNumber);
    Put(body, truncate(p.x));
    Put(body, truncate(p.y));
    Put(body, truncate(p.z));
    // Two zero bytes after the three 2-byte coordinates bring the fixed part to 12 bytes, and the
    // member count follows there.
    Put(body, uint16_t(0));
    SendWithFlyingMembers(T_FC_PARTY_REQUEST_PARTY_OBJECT_EVENT, body);
}

void CFormationManager::SelectChannelWithParty(uint16_t a, uint32_t b, uint32_t c)
{
    std::vector<uint8_t> body;
    Put(body, a);
    Put(body, uint16_t(0));
    Put(body, b);
    Put(body, c);
    SendWithFlyingMembers(T_FC_EVENT_SELECT_CHANNEL_WITH_PARTY, body);
    // Has to come after the send: it clears the inFlight flags from which the list of flying
    // members is built.
    LeaveFormationFlight();
}

// ---- Flight slots -----------------------------------------------------------------

void CFormationManager::SetFlightPosition(uint32_t number, uint32_t high)
{
    if (FormationMember* m = FindMember(number, high)) {
        m->inFlight = 1;
        m->shape = shape;
    }
    // Runs even when the number is unknown, so the current list goes out again in that case too.
    SendAllFlightPosition();
}

void CFormationManager::CancelFlightPosition(uint32_t number, uint32_t high)
{
    if (FormationMember* m = FindMember(number, high)) {
        m->inFlight = 0;
        m->slot = 0;
        m->shape = 0;
    }
    // Renumbers those who remain: if slot 2 of 1, 2, 3 is cancelled, the member in slot 3 moves to
    // slot 2.
    SendAllFlightPosition();
}

// Changes local state only and sends nothing, so handlers can call it while they apply a server
// message.
void CFormationManager::LeaveFormationFlight()
{
    for (auto& m : members) {
        m->inFlight = 0;
        m->slot = 0;
        m->shape = 0;
    }
    ownInFlight = 0;
    ownSlot = 0;
}

// ---- Members ------------------------------------------------------------------------

bool CFormationManager::Present(const FormationMember& m) const
{
    // Needs both m.unit and m.info filled in first. A unit alone is not enough: the recorded map
    // and channel must also equal the player's own.
    return m.unit != nullptr && m.info.mapIndex == host->OwnMapIndex() && m.info.channel == host->OwnChannel();
}

void CFormationManager::LinkUnit(FormationMember& m, FormationUnit* unit)
{
    m.unit = unit;
    if (unit != nullptr) {
        // The 64-bit id is split into its low and high words, so formationId must be current
        // before a member is linked.
        unit->formationId[0] = uint32_t(formationId);
        unit->formationId[1] = uint32_t(formationId >> 32);
        host->UnitChanged(*unit);
    }
}

void CFormationManager::AddMember(const FormationMemberInfo& info)
{
    FormationUnit* unit = host->FindUnit(info.characterNumber);
    // A number already in the list reuses its entry, so a repeated record refreshes the member
    // instead of adding a second one. The refresh also resets its flight and talking flags.
    FormationMember* member = FindMember(info.characterNumber, 0);
    std::unique_ptr<FormationMember> created;
    if (member == nullptr) {
        created.reset(new FormationMember);
        member = created.get();
    }
    member->number = info.characterNumber;
    member->numberHigh = 0;
    member->info = info;
    member->inFlight = 0;
    member->shape = 0;
    member->slot = 0;
    member->talking = 0;
    LinkUnit(*member, unit);
    // Compared with leaderNumber as it stands now. OnPutAllMember therefore stores the leader
    // before it adds the records.
    const bool leader = member->number == leaderNumber;
    if (Present(*member)) {
        member->state = leader ? 1 : 2;
        host->WriteFieldMessage(T_FC_PARTY_GET_MEMBER, &member->number, sizeof member->number);
    } else {
        member->state = leader ? 3 : 4;
    }
    // Empty when the member was already in the list, so only a new one is appended.
    if (created)
        members.push_back(std::move(created));
    if (role == 1)
        SendShape();
    inFormation = 1;
}

// Leaves nameOut untouched when no member matches, so callers pass a zeroed array. The copied name
// can fill all 20 bytes without a terminator.
void CFormationManager::RemoveMember(uint32_t number, uint32_t high, char (&nameOut)[20])
{
    for (auto it = members.begin(); it != members.end(); ++it) {
        if ((*it)->number != number || (*it)->numberHigh != high)
            continue;
        std::memcpy(nameOut, (*it)->info.name, sizeof nameOut);
        // The unit is not owned by the member and lives on after it, so its formation id is zeroed
        // here and the host is told.
        if ((*it)->unit != nullptr) {
            (*it)->unit->formationId[0] = (*it)->unit->formationId[1] = 0;
            host->UnitChanged(*(*it)->unit);
        }
        // Erasing invalidates the iterator, so the loop has to end right after it.
        members.erase(it);
        break;
    }
    if (members.empty())
        inFormation = 0;
}

void CFormationManager::SetMaster(uint32_t newLeader, uint32_t high, char (&nameOut)[20])
{
    // The player may be absent from the member list, so the own name comes from the host and not
    // from the loop below.
    const bool own = newLeader == host->OwnNumber() && high == 0;
    role = own ? 1 : 2;
    if (own)
        std::strncpy(nameOut, host->OwnName(), sizeof nameOut);
    for (auto& m : members) {
        const bool isLeader = m->number == newLeader && m->numberHigh == high;
        if (isLeader)
            std::memcpy(nameOut, m->info.name, sizeof nameOut);
        m->state = Present(*m) ? (isLeader ? 1 : 2) : (isLeader ? 3 : 4);
        // A change of leader ends formation flight for everyone, so slots and shapes start again
        // from zero.
        m->inFlight = 0;
        m->slot = 0;
        m->shape = 0;
    }
    leaderNumber = newLeader;
    shape = 0;
    ownSlot = 0;
    ownInFlight = 0;
}

// Safe to repeat in effect: a second call finds no members and a closed voice flag. formationId,
// leaderNumber, shape and opponents keep their values, so a caller that ends a fight empties the
// opponents itself.
void CFormationManager::Clear()
{
    LeaveFormationFlight();
    for (auto& m : members) {
        if (m->unit != nullptr) {
            m->unit->formationId[0] = m->unit->formationId[1] = 0;
            host->UnitChanged(*m->unit);
        }
    }
    members.clear();
    role = 0;
    inFormation = 0;
    if (formationVoiceOpen) {
        host->CloseFormationVoiceChat();
        Say("Closing formation voice chat.", 0x0000FF, 6);
        formationVoiceOpen = 0;
    }
}

// The invitation is the voice family's 8-byte body: the call kind (1 formation), three zero
// bytes, then the member's character number.
void CFormationManager::SendVoiceAddMember(uint32_t number)
{
    uint8_t body[8] = {};
    body[0] = 1;
    std::memcpy(body + 4, &number, 4);
    host->WriteImMessage(kVoiceAddMember, body, sizeof body);
}

// ---- Handlers --------------------------------------------------------------------------

void CFormationManager::OnCreateOk(const uint8_t* body, size_t length)
{
    uint64_t id = 0;
    if (!Read(body, length, 0, id))
        return;
    formationId = id;
    leaderNumber = host->OwnNumber();
    // From here on AddMember sends the shape for each member added. inFormation is not set yet;
    // the first AddMember does that.
    role = 1;
    shape = 5;
    Say("Created a formation group");
}

void CFormationManager::OnRequestInviteQuestion(const uint8_t* body, size_t length)
{
    uint64_t id = 0;
    char name[20];
    // The id takes 8 bytes and the name 20, so a body shorter than 28 bytes is ignored.
    if (!Read(body, length, 0, id) || !Read(body, length, 8, name))
        return;
    const std::string inviter = Name20(name);
    if (host->IsOnRejectList(inviter.c_str())) {
        RejectInvite(id);
        return;
    }
    // A player who already leads or belongs to a formation is not asked, and no answer is sent.
    if (role == 0)
        host->AskJoinFormation(inviter.c_str(), uint32_t(id), uint32_t(id >> 32));
}

void CFormationManager::OnRejectInviteOk(const uint8_t* body, size_t length)
{
    char name[20];
    if (!Read(body, length, 8, name))
        return;
    Say("[ " + Name20(name) + " ] has refused the formation invitation");
}

void CFormationManager::OnAcceptInviteOk(const uint8_t* body, size_t length)
{
    uint64_t id = 0;
    FormationMemberInfo info;
    if (!Read(body, length, 0, id) || !Read(body, length, 8, info) || id != formationId)
        return;
    // The server reports each joiner, the player included. For the player's own number the role
    // becomes member and the full list is requested; the own record is not added here.
    if (info.characterNumber == host->OwnNumber()) {
        Say("You joined the formation.", 0x82FF85, 1);
        ownInFlight = 0;
        role = 2;
        host->WriteImMessage(T_IC_PARTY_GET_ALL_MEMBER, &formationId, sizeof formationId);
        host->OpenFormationPage();
        return;
    }
    if (role == 1) {
        SendShape();
        // With voice chat open, the leader also invites the newcomer to it.
        if (formationVoiceOpen)
            SendVoiceAddMember(info.characterNumber);
    }
    Say("[ " + Name20(info.name) + " ] has joined the formation.");
    AddMember(info);
}

void CFormationManager::OnPutMemberIm(const uint8_t* body, size_t length)
{
    FormationMemberInfo info;
    if (Read(body, length, 0, info))
        AddMember(info);
}

void CFormationManager::OnPutAllMember(const uint8_t* body, size_t length)
{
    uint64_t id = 0;
    uint32_t leader = 0;
    uint32_t count = 0;
    // The header is 16 bytes: id, leader and count. The size check that follows is done in 64 bits
    // so that a huge count cannot wrap; a count of 3 needs 16 + 108 = 124 bytes.
    if (!Read(body, length, 0, id) || !Read(body, length, 8, leader) || !Read(body, length, 12, count))
        return;
    // Every announced record must be there.
    if (uint64_t(16) + uint64_t(36) * count > length)
        return;
    // Both fields come before the loop because AddMember reads them, the id to mark the units and
    // the leader to choose each state.
    formationId = id;
    leaderNumber = leader;
    for (uint32_t i = 0; i < count; ++i) {
        FormationMemberInfo info;
        // Records lie back to back after the header, so record 2 starts at 16 + 72 = 88.
        std::memcpy(&info, body + 16 + 36 * size_t(i), sizeof info);
        AddMember(info);
    }
}

void CFormationManager::OnPutLastPartyInfo(const uint8_t* body, size_t length)
{
    uint64_t id = 0;
    if (!Read(body, length, 0, id))
        return;
    formationId = id;
    // The former formation is rejoined as a member; the list requested below brings the leader's
    // number through OnPutAllMember.
    role = 2;
    Say("Joined the former formation.");
    host->WriteImMessage(T_IC_PARTY_GET_ALL_MEMBER, &formationId, sizeof formationId);
}

void CFormationManager::OnBanMemberOk(const uint8_t* body, size_t length)
{
    uint64_t id = 0;
    uint32_t number = 0;
    if (!Read(body, length, 0, id) || !Read(body, length, 8, number) || id != formationId)
        return;
    if (number == host->OwnNumber()) {
        Clear();
        Say("You have been removed from the formation.");
        return;
    }
    // Zeroed because RemoveMember writes it only on a match; for an unknown number the line then
    // shows an empty name.
    char name[20] = {};
    RemoveMember(number, 0, name);
    Say(Name20(name) + " has been removed from the formation.");
}

void CFormationManager::OnLeaveOk(const uint8_t* body, size_t length)
{
    uint64_t id = 0;
    uint32_t number = 0;
    if (!Read(body, length, 0, id) || !Read(body, length, 8, number) || id != formationId)
        return;
    if (number != host->OwnNumber()) {
        char name[20] = {};
        RemoveMember(number, 0, name);
        // Members come and go all the time: the line is built in place (the name is
        // bounded to its 20 bytes).
        char line[64];
        // The fixed text takes 38 characters and the name at most 20, so with the terminator 59 of
        // the 64 bytes are used.
        std::snprintf(line, sizeof line, "[ %.20s ] has withdrawn from the formation.", name);
        Say(line);
        return;
    }
    Clear();
    Say("Withdrawn from the formation.");
    // Leaving during a fight ends it for the player. Clear does not touch the fight state, so the
    // flags and opponents are reset here.
    if (host->OwnEnemyFlag() == 2) {
        Say("The battle is over.");
        host->ClearFightFlags();
        opponents.clear();
    }
}

void CFormationManager::OnDismemberOk(const uint8_t* body, size_t length)
{
    uint64_t id = 0;
    if (!Read(body, length, 0, id) || id != formationId)
        return;
    Clear();
    Say("The formation has been dispersed.");
}

void CFormationManager::OnTransferMasterOk(const uint8_t* body, size_t length)
{
    uint32_t newLeader = 0;
    if (!Read(body, length, 12, newLeader))
        return;
    char name[20] = {};
    if (host->OwnPose() != nullptr)
        SetMaster(newLeader, 0, name);
    Say(Name20(name) + " has been promoted to formation leader.");
}

void CFormationManager::OnMemberRejoined(const uint8_t* body, size_t length)
{
    uint32_t number = 0;
    uint16_t map = 0, channel = 0;
    if (!Read(body, length, 0, number) || !Read(body, length, 4, map) || !Read(body, length, 6, channel))
        return;
    FormationMember* m = FindMember(number, 0);
    if (m != nullptr) {
        m->inFlight = 0;
        m->slot = 0;
        m->shape = 0;
        // The leader keeps its leader state (1 or 3) across a new login, as SetMaster and
        // AddMember give it; a member state would take away its mark in the lists.
        const bool here = m->unit != nullptr && map == host->OwnMapIndex() && channel == host->OwnChannel();
        const bool leader = m->number == leaderNumber;
        // Worked out from the map and channel in this message. Present would compare those stored
        // in info, which this handler does not update.
        m->state = here ? (leader ? 1 : 2) : (leader ? 3 : 4);
    }
    char line[48];
    // A number that is not in the list gives an empty name. The longest line is 35 characters and
    // a terminator.
    std::snprintf(line, sizeof line, "%.20s has logged in.", m != nullptr ? m->info.name : "");
    Say(line, kNoticeColour);
    if (role == 1) {
        SendShape();
        if (formationVoiceOpen)
            SendVoiceAddMember(number);
    }
}

void CFormationManager::OnUpdateMemberInfoMapName(const uint8_t* body, size_t length)
{
    uint32_t number = 0;
    uint16_t map = 0, channel = 0;
    if (!Read(body, length, 0, number) || !Read(body, length, 4, map) || !Read(body, length, 6, channel))
        return;
    // These are the two values Present compares, so the next SetMaster derives the member's state
    // from them.
    if (FormationMember* m = FindMember(number, 0)) {
        m->info.mapIndex = map;
        m->info.channel = channel;
    }
}

void CFormationManager::OnUpdateItemPos(const uint8_t* body, size_t length)
{
    uint32_t number = 0, a = 0, b = 0;
    uint8_t position = 0;
    // The fields are packed without gaps: 4 + 1 + 4 + 4 = 13 bytes, with the last two at odd
    // offsets.
    if (!Read(body, length, 0, number) || !Read(body, length, 4, position) || !Read(body, length, 5, a) ||
        !Read(body, length, 9, b))
        return;
    FormationMember* m = FindMember(number, 0);
    if (m != nullptr && m->unit != nullptr)
        host->ChangeEquipment(m->unit, position, a, b);
}

void CFormationManager::OnAllFlightPosition(const uint8_t* body, size_t length)
{
    uint32_t numbers[5];
    if (!ownInFlight || !Read(body, length, 0, numbers))
        return;
    // Everyone is reset first, so whoever is missing from the list drops out of the flight, the
    // player included.
    LeaveFormationFlight();
    const uint32_t own = host->OwnNumber();
    for (int i = 0; i < 5; ++i) {
        if (numbers[i] == 0)
            continue;
        if (numbers[i] == own) {
            ownInFlight = 1;
            // The place in the list is the slot: index 2 means slot 3.
            ownSlot = uint8_t(i + 1);
        } else if (FormationMember* m = FindMember(numbers[i], 0)) {
            m->inFlight = 1;
            m->slot = uint8_t(i + 1);
        }
    }
}

void CFormationManager::OnGetFlightPosition(const uint8_t* body, size_t length)
{
    uint32_t number = 0;
    if (Read(body, length, 0, number))
        SetFlightPosition(number, 0);
}

void CFormationManager::OnCancelFlightPosition(const uint8_t* body, size_t length)
{
    uint32_t number = 0;
    // Only the leader acts on this, because CancelFlightPosition renumbers the members and sends
    // the new list.
    if (Read(body, length, 0, number) && role == 1)
        CancelFlightPosition(number, 0);
}

void CFormationManager::OnChangeFlightFormationOk(const uint8_t* body, size_t length)
{
    uint8_t newShape = 0;
    // The shape follows the 8-byte formation id, the same layout that SendShape writes.
    if (Read(body, length, 8, newShape))
        shape = newShape;
}

void CFormationManager::OnMemberStatus(uint16_t type, const uint8_t* b, size_t n)
{
    uint32_t number = 0;
    if (!Read(b, n, 0, number))
        return;
    // The values are written to the linked unit and not to the member, so an update for a member
    // without a unit is dropped.
    FormationMember* m = FindMember(number, 0);
    if (m == nullptr || m->unit == nullptr)
        return;
    FormationUnit& u = *m->unit;
    auto epOf = [](float value) -> int16_t {
        return (value > -32769.0f && value < 32768.0f) ? int16_t(value) : int16_t(0);
    };
    switch (type) {
    case T_FC_PARTY_UPDATE_MEMBER_INFO_HP: {
        uint16_t hp = 0;
        float current = 0;
        // Both values are read into locals before either is stored, so a body cut off between them
        // changes neither.
        if (Read(b, n, 4, hp) && Read(b, n, 8, current)) {
            u.hp = hp;
            u.currentHp = current;
        }
        break;
    }
    // Reads straight into the unit; a short body leaves the old value in place.
    case T_FC_PARTY_UPDATE_MEMBER_INFO_CURRENT_HP: Read(b, n, 4, u.currentHp); break;
    case T_FC_PARTY_UPDATE_MEMBER_INFO_DP: {
        uint16_t dp = 0;
        float current = 0;
        if (Read(b, n, 4, dp) && Read(b, n, 8, current)) {
            u.dp = dp;
            u.currentDp = current;
        }
        break;
    }
    case T_FC_PARTY_UPDATE_MEMBER_INFO_CURRENT_DP: {
        float current = 0;
        if (Read(b, n, 4, current)) {
            u.currentDp = current;
            // The flag follows the current value alone: it drops to 0 once that reaches zero or
            // less.
            u.hasDp = current > 0.0f ? 1 : 0;
        }
        break;
    }
    case T_FC_PARTY_UPDATE_MEMBER_INFO_SP: {
        uint16_t sp = 0, current = 0;
        if (Read(b, n, 4, sp) && Read(b, n, 6, current)) {
            u.sp = sp;
            u.currentSp = current;
        }
        break;
    }
    case T_FC_PARTY_UPDATE_MEMBER_INFO_CURRENT_SP: Read(b, n, 4, u.currentSp); break;
    case T_FC_PARTY_UPDATE_MEMBER_INFO_EP: {
        uint16_t ep = 0;
        float current = 0;
        if (Read(b, n, 4, ep) && Read(b, n, 8, current)) {
            u.ep = ep;
            u.currentEp = epOf(current);
        }
        break;
    }
    case T_FC_PARTY_UPDATE_MEMBER_INFO_CURRENT_EP: {
        float current = 0;
        if (Read(b, n, 4, current))
            u.currentEp = epOf(current);
        break;
    }
    case T_FC_PARTY_UPDATE_MEMBER_INFO_LEVEL: Read(b, n, 4, u.level); break;
    case T_FC_PARTY_UPDATE_MEMBER_INFO_ALL: {
        // After the number: level, 1 byte, HP, current HP, DP, 2 bytes, current DP, SP,
        // current SP, EP, 2 bytes, current EP, two words.
        if (n < 40)
            break;
        // One length check covers this whole case, since the last field ends at 36 + 4 = 40; the
        // results of these reads need no test.
        Read(b, n, 4, u.level);
        Read(b, n, 6, u.hp);
        Read(b, n, 8, u.currentHp);
        Read(b, n, 12, u.dp);
        Read(b, n, 16, u.currentDp);
        Read(b, n, 20, u.sp);
        Read(b, n, 22, u.currentSp);
        Read(b, n, 24, u.ep);
        float ep = 0;
        Read(b, n, 28, ep);
        u.currentEp = epOf(ep);
        Read(b, n, 32, u.characterInfoPair[0]);
        Read(b, n, 36, u.characterInfoPair[1]);
        break;
    }
    case T_FC_PARTY_PUT_MEMBER: {
        if (n < 56)
            break;
        // Gives the unit its client index, by which FindMemberByClientIndex finds the member. The
        // last field of this body ends at 52 + 4 = 56, the length checked above.
        Read(b, n, 4, u.clientIndex);
        Read(b, n, 26, u.characterInfoWord);
        Read(b, n, 30, u.hp);
        Read(b, n, 32, u.currentHp);
        Read(b, n, 36, u.dp);
        Read(b, n, 40, u.currentDp);
        Read(b, n, 44, u.sp);
        Read(b, n, 46, u.currentSp);
        Read(b, n, 48, u.ep);
        float ep = 0;
        Read(b, n, 52, ep);
        u.currentEp = epOf(ep);
        break;
    }
    default:
        break;
    }
    // Reached for short bodies and unknown types as well, so the host may be told of a unit whose
    // values did not change.
    host->UnitChanged(u);
}

void CFormationManager::OnPutItemOther(const uint8_t* body, size_t length)
{
    uint32_t itemNumber = 0;
    uint16_t count = 0, clientIndex = 0;
    if (!Read(body, length, 0, itemNumber) || !Read(body, length, 4, count) || !Read(body, length, 6, clientIndex))
        return;
    if (clientIndex < 50 || clientIndex > 9999)
        return;
    FormationMember* m = FindMemberByClientIndex(clientIndex);
    uint8_t kind = 0;
    const char* item = host->ItemName(itemNumber, kind);
    if (m == nullptr || item == nullptr)
        return;
    char line[160];
    const bool countable = kind == 18 || kind == 19 || kind == 20 || kind == 21 || kind == 23 ||
                           kind == 24 || kind == 27 || kind == 28 || kind == 33 || kind == 34;
    // The strings made by Name20 last until the end of the statement, long enough for snprintf. A
    // line too long for the buffer is cut and still terminated.
    if (countable)
        std::snprintf(line, sizeof line, "%s has acquired %s(%d).", Name20(m->info.name).c_str(), item, count);
    else
        std::snprintf(line, sizeof line, "%s has acquired %s.", Name20(m->info.name).c_str(), item);
    Say(line, kNoticeColour);
}

void CFormationManager::OnBattleStart(const uint8_t* body, size_t length)
{
    int16_t count = 0;
    // A negative count is refused before the conversion to size_t, which would make it enormous. A
    // count of 3 needs 16 + 24 = 40 bytes.
    if (!Read(body, length, 10, count) || count < 0 || size_t(16) + size_t(8) * size_t(count) > length)
        return;
    host->SetFormationWindowShown(0);
    for (int16_t i = 0; i < count; ++i) {
        FormationOpponent opponent;
        std::memcpy(&opponent, body + 16 + 8 * size_t(i), sizeof opponent);
        opponents.push_back(opponent);
        // An opponent without a unit here is still recorded, so IsFightOpponent knows its number.
        if (FormationUnit* unit = host->FindUnitByClientIndex(opponent.clientIndex)) {
            unit->enemyFlag = 2;
            host->UnitChanged(*unit);
        }
    }
    host->SetOwnEnemyFlag(2);
    Say("The formation fight has begun!");
}

void CFormationManager::OnBattleEnd(const uint8_t* body, size_t length)
{
    uint8_t result = 0;
    if (!Read(body, length, 0, result))
        return;
    static const char* const kResults[4] = {
        "You have won the formation fight.", "You have lost the formation fight.",
        "The formation fight has ended in a draw.", "The formation fight is over."};
    // A result of 4 or more prints nothing, but the fight is still closed and the window that
    // OnBattleStart hid is shown again.
    if (result < 4)
        Say(kResults[result]);
    opponents.clear();
    host->ClearFightFlags();
    host->SetFormationWindowShown(1);
}
