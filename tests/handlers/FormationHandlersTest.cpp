// The formation messages of both servers through the real dispatch tables: every type
// reaches its formation manager operation with its whole body, field messages whenever the
// own craft exists, IM messages only in the game states 6 to 9 and 17; the two ignored IM
// types reach nothing. A second part runs real bodies into the real manager.
#include "tests/gamedata/QuietFormationHost.h"
#include "tests/handlers/FakeHandlerHost.h"

#include "gamedata/FormationManager.h"
#include "handlers/DispatchTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands between the manager and the game. What the manager sends or prints is kept in vectors,
// and what it asks is answered with two fixed numbers: 500 for the own character and 63 for the
// one unit that can be found.
class CQuietFormationHost : public CQuietFormationHostBase
{
public:
    FormationUnit wingman;
    std::vector<std::string> lines;
    // Type and body of what the manager sends, one list for each link; the bodies are copies, so
    // they stay readable after the call.
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> im, field;

    // The bodies of the last test carry this same 500 where they mean the own character.
    uint32_t OwnNumber() override { return 500; }
    // Any number but 63 gives null, the case of a character without a unit. For 63 the manager
    // gets the member itself, so the values it writes can be read from wingman.
    FormationUnit* FindUnit(uint32_t number) override { return number == 63 ? &wingman : nullptr; }
    void WriteFieldMessage(uint16_t type, const void* body, size_t length) override
    {
        field.emplace_back(type, std::vector<uint8_t>(static_cast<const uint8_t*>(body),
                                                      static_cast<const uint8_t*>(body) + length));
    }
    void WriteImMessage(uint16_t type, const void* body, size_t length) override
    {
        im.emplace_back(type, std::vector<uint8_t>(static_cast<const uint8_t*>(body),
                                                   static_cast<const uint8_t*>(body) + length));
    }
    void AddSystemMessage(const char* text, uint32_t, int) override { lines.push_back(text); }
    // The "ask " in front keeps a question apart from a system message in the shared list.
    void AskJoinFormation(const char* name, uint32_t, uint32_t) override { lines.push_back(std::string("ask ") + name); }
};

// Writes down which operation a message reached, with its body's length and first byte.
class CRecordingFormation : public CFormationManager
{
public:
    using CFormationManager::CFormationManager;
    std::vector<std::string> calls;

    // Writes name, length and first byte in decimal: a CreateOk body of 8 bytes that starts with 0
    // gives "CreateOk 8 0". An empty body is not read and also shows 0, so there the length tells
    // the difference.
    void Note(const char* name, const uint8_t* body, size_t length)
    {
        calls.push_back(std::string(name) + " " + std::to_string(length) + " " +
                        std::to_string(length > 0 ? body[0] : 0));
    }
    // These overrides do not call the base class, so the manager's state stays untouched and a
    // made-up body cannot upset it.
    void OnCreateOk(const uint8_t* b, size_t n) override { Note("CreateOk", b, n); }
    void OnRequestInviteQuestion(const uint8_t* b, size_t n) override { Note("RequestInviteQuestion", b, n); }
    void OnRejectInviteOk(const uint8_t* b, size_t n) override { Note("RejectInviteOk", b, n); }
    void OnAcceptInviteOk(const uint8_t* b, size_t n) override { Note("AcceptInviteOk", b, n); }
    void OnPutMemberIm(const uint8_t* b, size_t n) override { Note("PutMemberIm", b, n); }
    void OnPutAllMember(const uint8_t* b, size_t n) override { Note("PutAllMember", b, n); }
    void OnPutLastPartyInfo(const uint8_t* b, size_t n) override { Note("PutLastPartyInfo", b, n); }
    void OnBanMemberOk(const uint8_t* b, size_t n) override { Note("BanMemberOk", b, n); }
    void OnLeaveOk(const uint8_t* b, size_t n) override { Note("LeaveOk", b, n); }
    void OnDismemberOk(const uint8_t* b, size_t n) override { Note("DismemberOk", b, n); }
    void OnTransferMasterOk(const uint8_t* b, size_t n) override { Note("TransferMasterOk", b, n); }
    void OnMemberRejoined(const uint8_t* b, size_t n) override { Note("MemberRejoined", b, n); }
    void OnUpdateMemberInfoMapName(const uint8_t* b, size_t n) override { Note("UpdateMemberInfoMapName", b, n); }
    void OnUpdateItemPos(const uint8_t* b, size_t n) override { Note("UpdateItemPos", b, n); }
    void OnAllFlightPosition(const uint8_t* b, size_t n) override { Note("AllFlightPosition", b, n); }
    void OnGetFlightPosition(const uint8_t* b, size_t n) override { Note("GetFlightPosition", b, n); }
    void OnCancelFlightPosition(const uint8_t* b, size_t n) override { Note("CancelFlightPosition", b, n); }
    void OnChangeFlightFormationOk(const uint8_t* b, size_t n) override { Note("ChangeFlightFormationOk", b, n); }
    // One operation serves many message types, so the type becomes part of the name: 0x3C07 gives
    // "MemberStatus 15367".
    void OnMemberStatus(uint16_t type, const uint8_t* b, size_t n) override
    {
        // The temporary string lives until the end of the full expression, so its c_str() is valid
        // throughout Note.
        Note(("MemberStatus " + std::to_string(type)).c_str(), b, n);
    }
    void OnPutItemOther(const uint8_t* b, size_t n) override { Note("PutItemOther", b, n); }
};

class CFormationFakeHost : public CFakeHandlerHost
{
public:
    // Not owned; the test keeps the manager alive while it dispatches. Null is how a test says
    // that there is no own craft, whatever hasCraft holds.
    CFormationManager* formation = nullptr;
    CFormationManager* OwnFormation() override { return formation; }
};

struct Route
{
    bool field;
    uint16_t type;
    int length;
    // The text that Note writes before the length, so for member statuses it includes the decimal
    // type.
    const char* operation;
};

// 16 field routes and 15 IM routes. A new formation message needs a row here, and the tests that
// loop over the table then cover it.
const Route kRoutes[] = {
    {true, 0x3C00, 8, "CreateOk"},
    {true, 0x3C02, 32, "RequestInviteQuestion"},
    {true, 0x3C05, 32, "RejectInviteOk"},
    {true, 0x3C07, 56, "MemberStatus 15367"},
    {true, 0x3C0A, 40, "MemberStatus 15370"},
    {true, 0x3C0B, 8, "MemberStatus 15371"},
    {true, 0x3C0C, 12, "MemberStatus 15372"},
    {true, 0x3C0D, 8, "MemberStatus 15373"},
    {true, 0x3C0E, 12, "MemberStatus 15374"},
    {true, 0x3C0F, 8, "MemberStatus 15375"},
    {true, 0x3C10, 8, "MemberStatus 15376"},
    {true, 0x3C11, 8, "MemberStatus 15377"},
    {true, 0x3C12, 12, "MemberStatus 15378"},
    {true, 0x3C13, 8, "MemberStatus 15379"},
    {true, 0x3C14, 16, "MemberStatus 15380"},
    {true, 0x3C21, 8, "PutItemOther"},
    {false, 0x8301, 48, "AcceptInviteOk"},
    {false, 0x8303, 36, "PutMemberIm"},
    {false, 0x8305, 52, "PutAllMember"},
    {false, 0x8307, 16, "BanMemberOk"},
    {false, 0x8309, 16, "LeaveOk"},
    {false, 0x830B, 16, "TransferMasterOk"},
    {false, 0x830D, 8, "DismemberOk"},
    {false, 0x830F, 16, "ChangeFlightFormationOk"},
    {false, 0x8310, 4, "GetFlightPosition"},
    {false, 0x8312, 4, "CancelFlightPosition"},
    {false, 0x8313, 8, "PutLastPartyInfo"},
    {false, 0x8314, 8, "UpdateMemberInfoMapName"},
    {false, 0x8316, 8, "MemberRejoined"},
    {false, 0x8317, 16, "UpdateItemPos"},
    {false, 0x8318, 20, "AllFlightPosition"},
};

// Runs one message through its link's table; false when the type has no handler.
bool Dispatch(CFakeHandlerHost& host, bool field, uint16_t type, const std::vector<uint8_t>& body)
{
    // Each link has its own table, so the flag has to be right as well as the type.
    const DispatchEntry* entry = field ? FindFieldDispatch(type) : FindImDispatch(type);
    if (entry == nullptr || entry->handler == nullptr)
        return false;
    entry->handler(host, body.data(), int(body.size()));
    return true;
}

std::vector<uint8_t> BodyOf(const Route& route)
{
    std::vector<uint8_t> body(size_t(route.length), 0);
    // The low byte of the type marks the body, 0x3C07 giving 7, so the recorded call shows that
    // the handler passed on the start of this body. The length must be at least 1; the shortest in
    // the table is 4.
    body[0] = uint8_t(route.type);
    return body;
}

// Manager and host are made anew for every route, so comparing the whole list proves exactly one
// call. For 0x3C02 that is "RequestInviteQuestion 32 2".
TEST(FormationHandlers, EveryTypeReachesItsOperationWithItsBody)
{
    CQuietFormationHost formationHost;
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.type);
        CRecordingFormation formation(formationHost);
        CFormationFakeHost host;
        host.formation = &formation;
        // A state in which the IM routes pass; the field routes do not depend on it, so one value
        // serves both.
        host.gameState = 9;
        ASSERT_TRUE(Dispatch(host, route.field, route.type, BodyOf(route)));
        const std::string expected =
            std::string(route.operation) + " " + std::to_string(route.length) + " " + std::to_string(uint8_t(route.type));
        EXPECT_EQ(formation.calls, std::vector<std::string>{expected});
    }
}

// The handlers are still found and run, hence the ASSERT_TRUE; they have to stop by themselves
// when OwnFormation returns null. State 9 rules out the game state as the reason for the IM
// messages.
TEST(FormationHandlers, NothingWithoutTheOwnCraft)
{
    CQuietFormationHost formationHost;
    CRecordingFormation formation(formationHost);
    CFormationFakeHost host;
    host.gameState = 9;   // no formation manager: no own craft
    for (const Route& route : kRoutes)
        ASSERT_TRUE(Dispatch(host, route.field, route.type, BodyOf(route)));
    EXPECT_TRUE(formation.calls.empty());
}

// The IM messages need a state with a formation; the field messages only the own craft.
TEST(FormationHandlers, ImMessagesOnlyInTheGameStatesOfAFormation)
{
    CQuietFormationHost formationHost;
    // Holds the passing states and their neighbours: 5 and 10 around the range 6 to 9, 16 and 18
    // around 17.
    const struct {
        int state;
        bool imPasses;
    } states[] = {{3, false}, {5, false}, {6, true}, {7, true}, {8, true}, {9, true},
                  {10, false}, {11, false}, {16, false}, {17, true}, {18, false}};
    for (const auto& s : states) {
        SCOPED_TRACE(s.state);
        CRecordingFormation formation(formationHost);
        CFormationFakeHost host;
        host.formation = &formation;
        host.gameState = s.state;
        size_t expected = 0;
        for (const Route& route : kRoutes) {
            Dispatch(host, route.field, route.type, BodyOf(route));
            // Reads as (route.field || s.imPasses) ? 1 : 0. State 3 thus expects the 16 field
            // routes and state 6 all 31.
            expected += route.field || s.imPasses ? 1 : 0;
        }
        EXPECT_EQ(formation.calls.size(), expected);
    }
}

TEST(FormationHandlers, TheFlightPositionChangeAndInvalidationReachNothing)
{
    CQuietFormationHost formationHost;
    CRecordingFormation formation(formationHost);
    CFormationFakeHost host;
    host.formation = &formation;
    host.gameState = 9;
    // The result of Dispatch is not checked: a type without a handler and a handler that does
    // nothing both meet this test. The manager is attached and the state is 9, so neither of the
    // usual conditions explains the silence.
    Dispatch(host, false, 0x8311, std::vector<uint8_t>(8, 1));
    Dispatch(host, false, 0x8315, std::vector<uint8_t>(4, 1));
    EXPECT_TRUE(formation.calls.empty());
}

// Writes in the machine's byte order and needs no alignment; at + 4 must not pass the end of the
// body.
void PutU32(std::vector<uint8_t>& body, size_t at, uint32_t value)
{
    std::memcpy(body.data() + at, &value, 4);
}

// Builds one 36-byte member entry: number at 0, name from 4, map at 32. A name of up to 27
// characters leaves a zero before the map; the copy brings no terminator, so the zero fill has to
// end the string.
std::vector<uint8_t> MemberRecord(uint32_t number, const char* name, uint16_t map)
{
    std::vector<uint8_t> record(36, 0);
    PutU32(record, 0, number);
    std::memcpy(record.data() + 4, name, std::strlen(name));
    std::memcpy(record.data() + 32, &map, 2);
    record[34] = 1;
    return record;
}

// Real bodies into the real manager: creation, the member list, an HP update, a refused
// invitation and the leave of the formation.
TEST(FormationHandlers, RealBodiesMoveTheRealManager)
{
    CQuietFormationHost formationHost;
    CFormationManager formation(formationHost);
    CFormationFakeHost host;
    host.formation = &formation;
    host.gameState = 9;

    // The formation id takes all 8 bytes; with the upper four left at zero it reads as 77.
    std::vector<uint8_t> created(8, 0);
    PutU32(created, 0, 77);
    Dispatch(host, true, 0x3C00, created);
    EXPECT_EQ(formation.formationId, 77u);
    EXPECT_EQ(formation.role, 1);

    // A 16-byte head followed by one 36-byte record makes 52 bytes, the length given for 0x8305 in
    // kRoutes.
    std::vector<uint8_t> all(16, 0);
    PutU32(all, 0, 77);
    PutU32(all, 8, 500);
    PutU32(all, 12, 1);
    const std::vector<uint8_t> wingman = MemberRecord(63, "Wingman", 3001);
    all.insert(all.end(), wingman.begin(), wingman.end());
    Dispatch(host, false, 0x8305, all);
    // An ASSERT, because the next lines index the first member.
    ASSERT_EQ(formation.Members().size(), 1u);
    EXPECT_STREQ(formation.Members()[0]->info.name, "Wingman");
    EXPECT_EQ(formation.Members()[0]->state, 2);

    // Number at 0, the 16-bit maximum at 4 and the current value as a float at 8, with bytes 6 and
    // 7 left zero. The manager finds the unit through FindUnit(63), so the result shows in the
    // host's wingman.
    std::vector<uint8_t> hp(12, 0);
    PutU32(hp, 0, 63);
    const uint16_t maximum = 400;
    std::memcpy(hp.data() + 4, &maximum, 2);
    const float current = 250.0f;
    std::memcpy(hp.data() + 8, &current, 4);
    Dispatch(host, true, 0x3C0C, hp);
    EXPECT_EQ(formationHost.wingman.hp, 400);
    EXPECT_FLOAT_EQ(formationHost.wingman.currentHp, 250.0f);

    // The name starts at 8, behind eight zero bytes, and the zero fill ends it after "Rook".
    std::vector<uint8_t> refused(32, 0);
    std::memcpy(refused.data() + 8, "Rook", 4);
    Dispatch(host, true, 0x3C05, refused);
    EXPECT_EQ(formationHost.lines.back(), "[ Rook ] has refused the formation invitation");

    // A map-name update of someone outside the formation changes nothing.
    std::vector<uint8_t> elsewhere(8, 0);
    PutU32(elsewhere, 0, 999);
    Dispatch(host, false, 0x8314, elsewhere);
    EXPECT_EQ(formation.Members()[0]->state, 2);

    // The number at 8 is the own 500, so this is not one member going: the role falls back to 0
    // and the whole member list is emptied.
    std::vector<uint8_t> left(16, 0);
    PutU32(left, 0, 77);
    PutU32(left, 8, 500);
    Dispatch(host, false, 0x8309, left);
    EXPECT_EQ(formation.role, 0);
    EXPECT_TRUE(formation.Members().empty());
    EXPECT_EQ(formationHost.lines.back(), "Withdrawn from the formation.");
}

}  // namespace
