/*
 * Drives a formation manager with hand-built server messages and direct calls, then checks what it
 * sends, shows and writes. The manager reaches its surroundings through a host interface; here a
 * fake host answers its queries from plain fields and records its calls in vectors. A test sets up
 * units and members, feeds byte bodies or calls a method, then compares the records and the
 * manager's public fields. Since records pile up across a test, several tests clear them after the
 * setup, before the step under check.
 */
#include "gamedata/FormationManager.h"
#include "net/MessageTypes.h"
#include "tests/support/FormationHostDefaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// One outgoing message. The socket letter is 'F' for WriteFieldMessage and 'I' for WriteImMessage,
// so a test can tell a right type sent on the wrong connection. The body is a copy and outlives
// the buffer the manager passed in.
struct Sent {
    char socket;
    uint16_t type;
    std::vector<uint8_t> body;
};

// Queries are answered from the public fields, which tests set directly. Units live in a std::map,
// whose elements keep their address when others are inserted; the manager and the tests may
// therefore hold pointers to them while more units are added.
class CFakeFormationHost : public CFormationHostDefaults {
public:
    // 500 is 0x01F4, so the player's own number shows up in expected bodies as F4 01 00 00.
    uint32_t own = 500;
    // The same map and channel are the defaults of Info(), so a member built without them counts
    // as being where the player is.
    uint16_t map = 3001, channel = 1;
    FormationOwnPose pose;
    bool hasPose = true;
    std::map<uint32_t, FormationUnit> units;
    std::vector<Sent> sent;
    std::vector<std::string> lines;
    std::vector<std::string> calls;
    std::vector<std::string> rejected;
    int32_t enemy = 0;

    uint32_t OwnNumber() override { return own; }
    const char* OwnName() override { return "Me"; }
    uint16_t OwnMapIndex() override { return map; }
    uint16_t OwnChannel() override { return channel; }
    FormationOwnPose* OwnPose() override { return hasPose ? &pose : nullptr; }
    FormationUnit* FindUnit(uint32_t number) override
    {
        // Uses find and not the index operator, because the latter would create the unit it was
        // asked about and make an absent member look present.
        auto it = units.find(number);
        return it == units.end() ? nullptr : &it->second;
    }
    FormationUnit* FindUnitByClientIndex(uint16_t index) override
    {
        // Walks the units in ascending character number, so if two share a client index the lower
        // number wins.
        for (auto& entry : units) {
            if (entry.second.clientIndex == index)
                return &entry.second;
        }
        return nullptr;
    }
    void WriteFieldMessage(uint16_t type, const void* body, size_t length) override { Record('F', type, body, length); }
    void WriteImMessage(uint16_t type, const void* body, size_t length) override { Record('I', type, body, length); }
    void AddSystemMessage(const char* text, uint32_t colour, int kind) override
    {
        // Text, colour and kind are joined with slashes, so one string comparison checks the three
        // together, as in "The battle is over./8585093/0".
        lines.push_back(std::string(text) + "/" + std::to_string(colour) + "/" + std::to_string(kind));
    }
    bool IsOnRejectList(const char* name) override
    {
        for (const std::string& r : rejected)
            if (r == name)
                return true;
        return false;
    }
    void AskJoinFormation(const char* name, uint32_t, uint32_t) override { calls.push_back(std::string("ask ") + name); }
    void SetFormationWindowShown(int shown) override { calls.push_back("window " + std::to_string(shown)); }
    void TickFormationWindow(float) override { calls.push_back("tick"); }
    void OpenFormationPage() override { calls.push_back("page"); }
    void CloseFormationVoiceChat() override { calls.push_back("voice closed"); }
    void SetOwnEnemyFlag(int32_t flag) override { enemy = flag; }
    int32_t OwnEnemyFlag() override { return enemy; }
    void ClearFightFlags() override
    {
        enemy = 0;
        calls.push_back("fight flags cleared");
    }
    void ChangeEquipment(FormationUnit*, uint8_t position, uint32_t, uint32_t) override
    {
        calls.push_back("equipment " + std::to_string(position));
    }
    const char* ItemName(uint32_t number, uint8_t& kind) override
    {
        // Kind 18 marks the item whose pick-up line is expected to show a count; the other known
        // item gets kind 0, and an unknown number gives a null name.
        kind = number == 7000022 ? 18 : 0;
        return number == 7000022 ? "SPI" : number == 7000010 ? "Vulcan" : nullptr;
    }
    // What the unit holds each time the manager reports a change: number, id, flag, HP.
    void UnitChanged(FormationUnit& unit) override
    {
        // Written out as text at the moment of the call. Keeping the reference would show the
        // unit's final values in every entry and lose the order of the changes.
        changes.push_back(std::to_string(unit.characterNumber) + " id " + std::to_string(unit.formationId[0]) +
                          " flag " + std::to_string(unit.enemyFlag) + " hp " + std::to_string(unit.hp));
    }
    std::vector<std::string> changes;
    // Keeps the address, which tells which unit was moved but not where it was at that time.
    void UnitMovedInFlight(FormationUnit& unit) override { moves.push_back(&unit); }
    std::vector<const FormationUnit*> moves;
    // The units read afresh, and the own poses set, in order.
    void RefreshUnit(FormationUnit& unit) override { refreshed.push_back(&unit); }
    std::vector<const FormationUnit*> refreshed;
    // Stores a copy, so a later change to pose leaves the earlier entries as they were when set.
    void SetOwnPose(const FormationOwnPose& set) override { ownPoses.push_back(set); }
    std::vector<FormationOwnPose> ownPoses;

private:
    void Record(char socket, uint16_t type, const void* body, size_t length)
    {
        const uint8_t* b = static_cast<const uint8_t*>(body);
        // Copies length bytes from the start of the body, so the recorded size is the size the
        // manager announced.
        sent.push_back({socket, type, std::vector<uint8_t>(b, b + length)});
    }
};

// Takes ints so that literals such as 0xFE can be listed without a narrowing error; each is cut to
// its low eight bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(uint8_t(v));
    return out;
}

FormationMemberInfo Info(uint32_t number, const char* name, uint16_t map = 3001, uint16_t channel = 1)
{
    // Value initialisation zeroes the fields not set below, which keeps the raw bytes of the
    // record predictable.
    FormationMemberInfo info{};
    info.characterNumber = number;
    // strncpy fills the rest of the field with zeros, but a name as long as the field would get no
    // terminator, so test names must stay shorter.
    std::strncpy(info.name, name, sizeof info.name);
    info.mapIndex = map;
    info.channel = channel;
    return info;
}

// Copies the object's memory, padding included, so T must be a plain type without pointers or
// owned data. Numbers come out in the machine's byte order; the expected bodies assume low byte
// first, so 0x0000000200000001 becomes 1 0 0 0 2 0 0 0.
template <typename T>
std::vector<uint8_t> Raw(const T& value)
{
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&value);
    return std::vector<uint8_t>(b, b + sizeof value);
}

class Formation : public ::testing::Test {
protected:
    Formation() : manager(host) {}
    // Makes the player leader of a new formation through the same handler a server answer would
    // reach. The eight-byte id has low word 1 and high word 2, two different values, so swapped
    // halves would show up in a comparison.
    void Lead()
    {
        const uint64_t id = 0x0000000200000001ULL;
        std::vector<uint8_t> body = Raw(id);
        manager.OnCreateOk(body.data(), body.size());
    }
    // Must be declared before the manager: members are built in order of declaration and destroyed
    // in reverse, so the host exists for as long as the manager that refers to it.
    CFakeFormationHost host;
    CFormationManager manager;
};

TEST_F(Formation, RequestBodiesByteForByte)
{
    Lead();
    // Drops whatever creating the formation sent, so that index 0 below is the answer to the first
    // call.
    host.sent.clear();
    manager.AcceptInvite(0x1122334455667788ULL);
    manager.RejectInvite(0x0102030405060708ULL);
    // Sets the id again after the two invitation calls, so the bodies that follow begin with 1 0 0
    // 0 2 0 0 0 whatever those calls left in it.
    manager.formationId = 0x0000000200000001ULL;
    manager.Leave();
    manager.BanMember(77);
    manager.TransferMaster(88);
    manager.ChangeFlightFormation(3);
    manager.RequestFlightPosition();
    manager.RequestPartyWarp();
    manager.RequestPartyWarpWithMapName("3002");
    // The coordinates travel as signed 16-bit integers cut towards zero: 10.9 becomes 10, -2.5
    // becomes -2 (FE FF) and 300 becomes 2C 01.
    manager.RequestPartyObjectEvent(9, FormationVector{10.9f, -2.5f, 300.0f});
    manager.SelectChannelWithParty(4, 5, 6);
    // Eleven calls yield twelve messages, because a list of five flight positions goes out as
    // well; it is twenty zero bytes as no member is flying. The map name "3002" is sent as a
    // number, 0x0BBA, hence BA 0B.
    const std::vector<Sent> expected = {
        {'F', T_FC_PARTY_ACCEPT_INVITE, Bytes({0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11})},
        {'F', T_FC_PARTY_REJECT_INVITE, Bytes({8, 7, 6, 5, 4, 3, 2, 1})},
        {'I', T_IC_PARTY_LEAVE, Bytes({1, 0, 0, 0, 2, 0, 0, 0})},
        {'I', T_IC_PARTY_BAN_MEMBER, Bytes({1, 0, 0, 0, 2, 0, 0, 0, 77, 0, 0, 0, 0, 0, 0, 0})},
        {'I', T_IC_PARTY_TRANSFER_MASTER, Bytes({1, 0, 0, 0, 2, 0, 0, 0, 0xF4, 1, 0, 0, 88, 0, 0, 0})},
        {'I', T_IC_PARTY_CHANGE_FLIGHT_FORMATION, Bytes({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0})},
        {'I', T_IC_PARTY_ALL_FLIGHT_POSITION, std::vector<uint8_t>(20, 0)},
        {'I', T_IC_PARTY_GET_FLIGHT_POSITION, Bytes({0xF4, 1, 0, 0})},
        {'F', T_FC_PARTY_REQUEST_PARTY_WARP, Bytes({0, 0, 0, 0})},
        {'F', T_FC_PARTY_REQUEST_PARTY_WARP_WITH_MAP_NAME, Bytes({0xBA, 0x0B, 0, 0, 0, 0, 0, 0})},
        {'F', T_FC_PARTY_REQUEST_PARTY_OBJECT_EVENT,
         Bytes({9, 0, 0, 0, 10, 0, 0xFE, 0xFF, 0x2C, 1, 0, 0, 0, 0, 0, 0})},
        {'F', T_FC_EVENT_SELECT_CHANNEL_WITH_PARTY, Bytes({4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0})},
    };
    // Stops the test on a wrong count, since the loop below indexes both vectors by the same i.
    ASSERT_EQ(host.sent.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(host.sent[i].socket, expected[i].socket) << i;
        EXPECT_EQ(host.sent[i].type, expected[i].type) << i;
        EXPECT_EQ(host.sent[i].body, expected[i].body) << i;
    }
    EXPECT_EQ(manager.ownSlot, 0);  // SelectChannelWithParty left formation flight
}

TEST_F(Formation, FlyingMembersAreNumberedInListOrder)
{
    Lead();
    for (uint32_t n : {601u, 602u, 603u, 604u}) {
        host.units[n].characterNumber = n;
        manager.AddMember(Info(n, "M"));
    }
    host.sent.clear();
    // The calls come in the order 603, 601, 604 while the members were added in ascending order.
    // The list sent must follow the member list, so 601 comes first although it was set second.
    manager.SetFlightPosition(603);
    manager.SetFlightPosition(601);
    manager.SetFlightPosition(604);
    // A reference into the vector: it must not be used once more messages are recorded, as growth
    // may move the elements.
    const Sent& last = host.sent.back();
    ASSERT_EQ(last.type, T_IC_PARTY_ALL_FLIGHT_POSITION);
    uint32_t numbers[5];
    // Copied out instead of cast, so the byte buffer need not be aligned for 32-bit reads.
    std::memcpy(numbers, last.body.data(), 20);
    EXPECT_EQ(numbers[0], 601u);
    EXPECT_EQ(numbers[1], 603u);
    EXPECT_EQ(numbers[2], 604u);
    EXPECT_EQ(numbers[3], 0u);
    // Slots count from 1, so the first entry of the list, numbers[0], is slot 1.
    EXPECT_EQ(manager.FindMember(601)->slot, 1);
    EXPECT_EQ(manager.ownInFlight, 1);

    // Six flying members: nothing is sent.
    for (uint32_t n : {605u, 606u, 607u})
        manager.AddMember(Info(n, "N"));
    // Taken after the new members were added, so messages sent by AddMember are not counted.
    const size_t before = host.sent.size();
    // Three members fly already. 602 makes four and 605 five, each sending a list; 606 would be
    // the sixth, one more than the list can hold.
    for (uint32_t n : {602u, 605u, 606u})
        manager.SetFlightPosition(n);
    size_t lists = 0;
    for (size_t i = before; i < host.sent.size(); ++i)
        lists += host.sent[i].type == T_IC_PARTY_ALL_FLIGHT_POSITION ? 1 : 0;
    EXPECT_EQ(lists, 2u);  // the fifth still goes, the sixth not
}

TEST_F(Formation, InvitationsAndJoining)
{
    // Eight bytes of formation id followed by twenty for the inviter's name, which starts at
    // offset 8. The zeros behind the copied letters end the string.
    std::vector<uint8_t> body(28, 0);
    body[0] = 9;
    std::memcpy(body.data() + 8, "Rival", 5);
    host.rejected = {"Rival"};
    manager.OnRequestInviteQuestion(body.data(), body.size());
    // An inviter on the reject list is turned down at once: one message goes out and the player is
    // not asked.
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].type, T_FC_PARTY_REJECT_INVITE);
    EXPECT_TRUE(host.calls.empty());
    host.rejected.clear();
    std::memcpy(body.data() + 8, "Friend", 6);
    manager.OnRequestInviteQuestion(body.data(), body.size());
    EXPECT_EQ(host.calls, std::vector<std::string>{"ask Friend"});
    Lead();
    host.calls.clear();
    host.sent.clear();
    manager.OnRequestInviteQuestion(body.data(), body.size());  // already in a formation
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(host.sent.empty());

    // A member joins while the player leads: it learns the shape at once.
    std::vector<uint8_t> accept = Raw(manager.formationId);
    // The joining body is the formation id followed directly by the member's record.
    const std::vector<uint8_t> info = Raw(Info(700, "Wing"));
    accept.insert(accept.end(), info.begin(), info.end());
    // Gives the member a unit on the scene, which is what makes its state 2 below and lets the
    // formation id be written somewhere.
    host.units[700].characterNumber = 700;
    manager.OnAcceptInviteOk(accept.data(), accept.size());
    ASSERT_GE(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[0].type, T_IC_PARTY_CHANGE_FLIGHT_FORMATION);
    // The shape follows the eight-byte id, so it sits at offset 8. No shape was chosen in this
    // test; 5 is what the manager holds after creation.
    EXPECT_EQ(host.sent[0].body[8], 5);
    EXPECT_EQ(host.lines.back(), "[ Wing ] has joined the formation./8585093/0");
    EXPECT_EQ(manager.FindMember(700)->state, 2);
    // Index 1 holds the high word of the id, 2; index 0 holds the low word.
    EXPECT_EQ(host.units[700].formationId[1], 2u);

    // Another formation's answer is ignored.
    accept[0] = 0x55;
    // The changed first byte makes the id differ from the player's own, so the member count must
    // stay at one.
    manager.OnAcceptInviteOk(accept.data(), accept.size());
    EXPECT_EQ(manager.Members().size(), 1u);
}

TEST_F(Formation, MemberListsAndLeaving)
{
    // The announced count must fit the body.
    std::vector<uint8_t> all(16, 0);
    // The header is the id at offset 0, the leader's number at 8 and the member count at 12; the
    // records start at 16.
    all[0] = 3;
    all[8] = 0x20;
    all[12] = 2;
    const std::vector<uint8_t> a = Raw(Info(801, "A")), b = Raw(Info(802, "B", 1001));
    all.insert(all.end(), a.begin(), a.end());
    // Two members are announced but one record is present. The whole list is refused, and not cut
    // down to the record that fits.
    manager.OnPutAllMember(all.data(), all.size());
    EXPECT_TRUE(manager.Members().empty());
    all.insert(all.end(), b.begin(), b.end());
    manager.OnPutAllMember(all.data(), all.size());
    ASSERT_EQ(manager.Members().size(), 2u);
    EXPECT_EQ(manager.formationId, 3u);
    EXPECT_EQ(manager.Members()[1]->state, 4);  // no unit, another map
    EXPECT_EQ(manager.inFormation, 1);

    std::vector<uint8_t> leave = Raw(manager.formationId);
    // Room for the leaving member's number behind the eight-byte id.
    leave.resize(12);
    uint32_t number = 801;
    std::memcpy(leave.data() + 8, &number, 4);
    manager.OnLeaveOk(leave.data(), leave.size());
    EXPECT_EQ(host.lines.back(), "[ A ] has withdrawn from the formation./8585093/0");
    number = 802;
    std::memcpy(leave.data() + 8, &number, 4);
    // The last other member goes, and the player is then no longer in a formation either.
    manager.OnLeaveOk(leave.data(), leave.size());
    EXPECT_EQ(manager.inFormation, 0);
    manager.TickWindowTimer(0.5f);
    EXPECT_TRUE(host.calls.empty());  // the window's countdown stops with the formation

    // Leaving during a formation fight ends it.
    manager.AddMember(Info(803, "C"));
    host.enemy = 2;
    manager.formationVoiceOpen = 1;
    // The player's own number in the leave message means that the player left, which empties the
    // member list and resets the role.
    number = host.own;
    std::memcpy(leave.data() + 8, &number, 4);
    manager.OnLeaveOk(leave.data(), leave.size());
    EXPECT_TRUE(manager.Members().empty());
    EXPECT_EQ(manager.role, 0);
    // The order counts here: voice chat is closed first, then the fight flags are cleared.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"voice closed", "fight flags cleared"}));
    EXPECT_EQ(host.lines[host.lines.size() - 3], "Closing formation voice chat./255/6");
    EXPECT_EQ(host.lines.back(), "The battle is over./8585093/0");
}

TEST_F(Formation, FlightPositionsAndFights)
{
    // The position in the list decides the slot: 900 at index 0 gets slot 1, and 500, the player,
    // at index 1 gets slot 2. Zeros are empty places.
    uint32_t numbers[5] = {900, 500, 0, 0, 0};
    manager.AddMember(Info(900, "L"));
    manager.OnAllFlightPosition(reinterpret_cast<const uint8_t*>(numbers), sizeof numbers);
    EXPECT_EQ(manager.ownSlot, 0);  // not in formation flight: ignored
    manager.ownInFlight = 1;
    manager.OnAllFlightPosition(reinterpret_cast<const uint8_t*>(numbers), sizeof numbers);
    EXPECT_EQ(manager.ownSlot, 2);
    EXPECT_EQ(manager.FindMember(900)->slot, 1);

    host.units[901].clientIndex = 120;
    std::vector<uint8_t> start(16, 0);
    // The number of opponents is a signed 16-bit value at offset 10, inside a 16-byte header.
    start[10] = 1;
    // The opponent is given by client index and character number, and both match the unit set up
    // above.
    const FormationOpponent opponent{120, {0, 0}, 901};
    const std::vector<uint8_t> o = Raw(opponent);
    manager.OnBattleStart(start.data(), start.size());  // the entry is missing
    EXPECT_TRUE(manager.Opponents().empty());
    start.insert(start.end(), o.begin(), o.end());
    // The entry is now present, so the negative count alone has to make the manager refuse the
    // message.
    start[10] = 0xFF;
    start[11] = 0xFF;  // -1
    manager.OnBattleStart(start.data(), start.size());
    EXPECT_TRUE(manager.Opponents().empty());
    start[10] = 1;
    start[11] = 0;
    manager.OnBattleStart(start.data(), start.size());
    EXPECT_EQ(manager.IsFightOpponent(901), 1);
    // The flag 2 goes to the opponent's unit as well as to the player.
    EXPECT_EQ(host.units[901].enemyFlag, 2);
    EXPECT_EQ(host.enemy, 2);
    // The body is a single result byte; 2 stands for a draw.
    const uint8_t end[1] = {2};
    manager.OnBattleEnd(end, 1);
    EXPECT_EQ(host.lines.back(), "The formation fight has ended in a draw./8585093/0");
    EXPECT_TRUE(manager.Opponents().empty());
}

TEST_F(Formation, MemberStatusReachesTheUnit)
{
    host.units[950].clientIndex = 77;
    manager.AddMember(Info(950, "S"));
    // The number 950 is 0x03B6, low byte first, then the 32-bit HP value 100; the float appended
    // below is the current HP, twelve bytes in total.
    std::vector<uint8_t> hp = {0xB6, 3, 0, 0, 100, 0, 0, 0};
    const float current = 42.5f;
    const std::vector<uint8_t> c = Raw(current);
    hp.insert(hp.end(), c.begin(), c.end());
    manager.OnMemberStatus(T_FC_PARTY_UPDATE_MEMBER_INFO_HP, hp.data(), hp.size());
    EXPECT_EQ(host.units[950].hp, 100);
    EXPECT_EQ(host.units[950].currentHp, 42.5f);
    std::vector<uint8_t> dp = {0xB6, 3, 0, 0};
    const float none = 0.0f;
    const std::vector<uint8_t> d = Raw(none);
    dp.insert(dp.end(), d.begin(), d.end());
    // Set beforehand so that the 0 checked below must come from the message: a current DP of 0
    // clears the flag.
    host.units[950].hasDp = 1;
    manager.OnMemberStatus(T_FC_PARTY_UPDATE_MEMBER_INFO_CURRENT_DP, dp.data(), dp.size());
    EXPECT_EQ(host.units[950].hasDp, 0);
    manager.OnMemberStatus(T_FC_PARTY_UPDATE_MEMBER_INFO_HP, hp.data(), 10);  // short: nothing
    EXPECT_EQ(host.units[950].currentHp, 42.5f);

    // The item number fills the first four bytes, then come two 16-bit values, the count 5 and the
    // client index 77. That index leads to unit 950, and so to the member name "S".
    uint8_t item[8] = {0, 0, 0, 0, 5, 0, 77, 0};  // x5 by client index 77
    const uint32_t spi = 7000022;
    std::memcpy(item, &spi, 4);
    manager.OnPutItemOther(item, sizeof item);
    ASSERT_FALSE(host.lines.empty());
    EXPECT_EQ(host.lines.back(), "S has acquired SPI(5)./65535/0");
    const uint32_t vulcan = 7000010;
    std::memcpy(item, &vulcan, 4);
    manager.OnPutItemOther(item, sizeof item);
    // The count is still 5, but this item's kind is not 18, so the line shows no number.
    EXPECT_EQ(host.lines.back(), "S has acquired Vulcan./65535/0");
}

TEST_F(Formation, GeometryPlacesCraftOnTheirSlots)
{
    // With the reference at the origin and its axes along x, y and z, the resulting point reads
    // directly as the slot's forward, side and up offsets.
    FlightReference reference;
    reference.position = {0, 0, 0};
    reference.forward = {1, 0, 0};
    reference.side = {0, 1, 0};
    reference.up = {0, 0, 1};
    FormationVector p;
    ASSERT_TRUE(FormationSlotPoint(reference, 1, 3, p));
    // Shape 1 puts slot 3 at 45 behind and 20 along the side axis.
    EXPECT_EQ(p.x, -45.0f);
    EXPECT_EQ(p.y, 20.0f);
    EXPECT_EQ(p.z, 0.0f);
    ASSERT_TRUE(FormationSlotPoint(reference, 7, 4, p));
    EXPECT_EQ(p.x, -15.0f);
    EXPECT_EQ(p.y, -15.0f);
    EXPECT_EQ(p.z, -15.0f);
    // An unknown shape and a slot beyond the fifth both make the function return false.
    EXPECT_FALSE(FormationSlotPoint(reference, 9, 1, p));
    EXPECT_FALSE(FormationSlotPoint(reference, 1, 6, p));

    // The player flies in slot 2 behind a present leader.
    host.units[990] = FormationUnit{};
    FormationUnit& leader = host.units[990];
    leader.position = {100, 50, 10};
    // The leader faces down the x axis, so an offset behind it raises x; a mistake in sign or a
    // skipped rotation would show.
    leader.forward = {-1, 0, 0};
    leader.side = {0, 0, 1};
    leader.up = {0, 1, 0};
    manager.leaderNumber = 990;
    manager.AddMember(Info(990, "Lead"));
    manager.role = 2;
    manager.shape = 1;
    manager.ownInFlight = 1;
    manager.ownSlot = 2;
    host.pose.forward = {1, 0, 0};  // opposite: the sum vanishes, the leader's heading is taken
    // Has to run before the own target is computed, since it copies the leader's pose into the
    // reference which that step uses.
    manager.UpdateFlightReference();
    EXPECT_EQ(host.refreshed, std::vector<const FormationUnit*>{&leader}) << "the leader's pose is read afresh";
    manager.ComputeOwnFlightTarget();
    // The slot lies 30 behind the leader: 100 + (-30) * (-1) = 130.
    EXPECT_EQ(host.pose.position.x, 130.0f);  // -30 along (-1, 0, 0)
    EXPECT_EQ(host.pose.forward.x, -1.0f);
    EXPECT_EQ(host.pose.modelUp.y, 1.0f);
    EXPECT_EQ(host.pose.target.x, 130.0f);
    // The craft is given the pose it is placed in.
    ASSERT_EQ(host.ownPoses.size(), 1u);
    EXPECT_EQ(host.ownPoses[0].position.x, 130.0f);
    EXPECT_EQ(host.ownPoses[0].speed, 0.0f);
    EXPECT_EQ(host.ownPoses[0].target.x, 130.0f);
    // Without a slot yet the heading still turns towards the leader's, the craft stays.
    manager.ownSlot = 0;
    host.pose.position = {1, 2, 3};
    host.pose.forward = {0, 0, 1};
    manager.ComputeOwnFlightTarget();
    ASSERT_EQ(host.ownPoses.size(), 2u);
    EXPECT_EQ(host.ownPoses[1].position.x, 1.0f);
    // The heading is the normalised sum of both: (0, 0, 1) + (-1, 0, 0) = (-1, 0, 1), with length
    // 1.4142, so x is -0.7071.
    EXPECT_NEAR(host.ownPoses[1].forward.x, -0.7071f, 0.001f);
    manager.ownSlot = 2;

    // The leader leaves the scene: the reference keeps its values.
    manager.FindMember(990)->state = 3;
    // Moved so that reading the absent leader again would give 0 and not the kept 100.
    leader.position = {0, 0, 0};
    manager.UpdateFlightReference();
    FlightReference kept;
    manager.GetFlightReference(kept);
    EXPECT_EQ(kept.position.x, 100.0f);

    // A flying member in slot 0 is not moved; slot 6 ends formation flight.
    host.units[991].position = {1, 2, 3};
    manager.AddMember(Info(991, "W"));
    FormationMember* wing = manager.FindMember(991);
    wing->inFlight = 1;
    wing->slot = 0;
    manager.UpdateMemberFlightTargets();
    EXPECT_EQ(host.units[991].position.x, 1.0f);
    EXPECT_TRUE(host.moves.empty());
    wing->slot = 3;
    manager.UpdateMemberFlightTargets();
    // Slot 3 of shape 1 has the offset -45 along a forward of -1, which puts the craft at x = 145.
    EXPECT_EQ(host.units[991].position.x, 100.0f - (-45.0f));
    EXPECT_EQ(host.units[991].interpolationTime, 2.0f);
    EXPECT_EQ(host.moves, std::vector<const FormationUnit*>{&host.units[991]}) << "the application moves its unit";
    wing->slot = 6;
    manager.UpdateMemberFlightTargets();
    // A slot above 5 ends formation flight for the player too, not just for the member concerned.
    EXPECT_EQ(manager.ownInFlight, 0);
    EXPECT_EQ(wing->inFlight, 0);
}

// The host hears of every change the manager writes into a unit, so the application can
// pass it on to its own unit; a host handed over answers from then on.
TEST_F(Formation, UnitChangesAreReportedToTheHost)
{
    Lead();  // formation id low word 1
    host.units[960].characterNumber = 960;
    host.units[960].clientIndex = 130;
    manager.AddMember(Info(960, "U"));
    // 0x03C0 is 960, followed by the HP value 77.
    std::vector<uint8_t> hp = {0xC0, 3, 0, 0, 77, 0, 0, 0};
    const float current = 10.0f;
    const std::vector<uint8_t> c = Raw(current);
    hp.insert(hp.end(), c.begin(), c.end());
    manager.OnMemberStatus(T_FC_PARTY_UPDATE_MEMBER_INFO_HP, hp.data(), hp.size());
    std::vector<uint8_t> start(16, 0);
    start[10] = 1;
    const FormationOpponent opponent{130, {0, 0}, 960};
    const std::vector<uint8_t> o = Raw(opponent);
    start.insert(start.end(), o.begin(), o.end());
    manager.OnBattleStart(start.data(), start.size());
    char name[20];
    manager.RemoveMember(960, 0, name);
    // Four writes give four reports: joining sets the id, the status message the HP, the fight
    // start the flag, and removal takes the id back to 0 while flag and HP stay.
    EXPECT_EQ(host.changes, (std::vector<std::string>{"960 id 1 flag 0 hp 0", "960 id 1 flag 0 hp 77",
                                                      "960 id 1 flag 2 hp 77", "960 id 0 flag 2 hp 77"}));

    CFakeFormationHost other;
    other.own = 600;
    other.units[961].characterNumber = 961;
    // The manager keeps its formation across the switch, which is why the unit in the new host is
    // given id 1 below.
    manager.SetHost(other);
    EXPECT_EQ(&manager.Host(), &other);
    manager.AddMember(Info(961, "V"));
    manager.Clear();
    EXPECT_EQ(other.changes, (std::vector<std::string>{"961 id 1 flag 0 hp 0", "961 id 0 flag 0 hp 0"}));
    // The first host still has its four entries, so nothing was reported to it after the switch.
    EXPECT_EQ(host.changes.size(), 4u);
    EXPECT_EQ(other.sent.size(), 2u);  // the member question, then the shape (leader)
}

// During the formation's voice call the leader invites a member who joins: the voice
// family's body {1, three zero bytes, the member's number}.
TEST_F(Formation, VoiceCallInvitesAJoiningMember)
{
    Lead();  // formation id 0x0000000200000001
    manager.formationVoiceOpen = 1;
    host.sent.clear();
    std::vector<uint8_t> accept = Raw(uint64_t(0x0000000200000001ULL));
    // Four different bytes in the number make its byte order visible in the body: 04 03 02 01.
    const std::vector<uint8_t> info = Raw(Info(0x01020304, "Joiner"));
    accept.insert(accept.end(), info.begin(), info.end());
    manager.OnAcceptInviteOk(accept.data(), accept.size());
    // The join sends other messages too, so the invitation is searched for by type. Without this
    // flag the test would pass if no message matched.
    bool invited = false;
    for (const auto& sent : host.sent) {
        if (sent.socket == 'I' && sent.type == 0xD083) {
            invited = true;
            EXPECT_EQ(sent.body, Bytes({1, 0, 0, 0, 0x04, 0x03, 0x02, 0x01}));
        }
    }
    EXPECT_TRUE(invited);
}

// A member who logs in again leaves formation flight; the leader keeps a leader state
// (present 1, elsewhere 3) so its mark stays, a member gets 2 or 4.
TEST_F(Formation, RejoinedMemberKeepsItsRole)
{
    struct Case {
        const char* what;
        bool leader;
        bool unit;
        uint16_t map;
        int32_t state;
    };
    const Case cases[] = {
        {"leader here", true, true, 3001, 1},
        {"leader on another map", true, true, 1001, 3},
        {"leader without a unit", true, false, 3001, 3},
        {"member here", false, true, 3001, 2},
        {"member elsewhere", false, true, 1001, 4},
    };
    for (const Case& c : cases) {
        // Each case gets its own host and manager, so that members, units and lines from one row
        // cannot affect the next.
        CFakeFormationHost fresh;
        CFormationManager formation(fresh);
        const uint32_t number = 801;
        if (c.unit)
            fresh.units[number].characterNumber = number;
        std::vector<uint8_t> all(16, 0);
        all[0] = 5;
        // In the member rows the leader is 802, who is not in the list, so 801 is an ordinary
        // member.
        const uint32_t leader = c.leader ? number : 802;
        std::memcpy(all.data() + 8, &leader, 4);
        all[12] = 1;
        const std::vector<uint8_t> info = Raw(Info(number, "Wing"));
        all.insert(all.end(), info.begin(), info.end());
        formation.OnPutAllMember(all.data(), all.size());
        ASSERT_EQ(formation.Members().size(), 1u) << c.what;
        // Put into flight by hand; otherwise the zeros checked below could simply be the starting
        // values.
        formation.Members()[0]->inFlight = 1;
        formation.Members()[0]->slot = 2;

        // The body is the member's number, then map and channel as 16-bit values, eight bytes in
        // all.
        std::vector<uint8_t> rejoined = Raw(number);
        const std::vector<uint8_t> where = Raw(c.map), channel = Raw(uint16_t(1));
        rejoined.insert(rejoined.end(), where.begin(), where.end());
        rejoined.insert(rejoined.end(), channel.begin(), channel.end());
        formation.OnMemberRejoined(rejoined.data(), rejoined.size());
        // The same map is not enough to count as present: the leader without a unit is on 3001
        // like the player and still gets 3.
        EXPECT_EQ(formation.Members()[0]->state, c.state) << c.what;
        EXPECT_EQ(formation.Members()[0]->inFlight, 0) << c.what;
        EXPECT_EQ(formation.Members()[0]->slot, 0) << c.what;
        EXPECT_EQ(fresh.lines.back(), "Wing has logged in./65535/0") << c.what;
    }
}

}  // namespace
