// The formation page and the HUD member list on a recording canvas over a real formation
// manager: pictures and rows by role, row selection, the commands and their boxes, expel
// and delegation, the shape list, the invitation and its pick, the join-flight button, the
// enabled flag, and the HUD frames, bars and talking mark.
#include "tests/community/ChatTestSupport.h"
#include "tests/gamedata/QuietFormationHost.h"

#include "gamedata/FormationManager.h"
#include "windows/community/FormationWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace formationpage {

using chattest::RecordingCanvas;

// Drives a formation window through mouse messages and direct calls, then checks what it drew and
// what it asked of its host. The fixture fills the window's host with lambdas that append boxes,
// packets and calls to plain members, so a test acts first and reads those members afterwards.
// Packets leave by two routes: the window's own go into sentField and sentIm, while those the
// formation manager writes go into formationHost.field and formationHost.im. Form must run before
// a test that needs members, and a recorded box stays open until the test clears it.
constexpr uint32_t kMove = 0x0200, kDown = 0x0201, kUp = 0x0202;
// Top edge of the panel as the host reports it; the tests write vertical positions as offsets from
// it.
constexpr int P = 350;

// Packs a point as a Windows mouse lParam, x in the low word and y in the high word: At(30, 570)
// gives 0x023A001E. The masks keep a negative x from spilling into y's half.
intptr_t At(int x, int y) { return intptr_t((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

struct Message {
    uint16_t type;
    std::vector<uint8_t> body;
};

// The manager's side of the world. Whether a member counts as being on the own map follows from
// FindUnit here, since Form gives its members the same map index and channel.
class CPageFormationHost : public CQuietFormationHostBase
{
public:
    FormationUnit units[8];
    std::vector<Message> im, field;

    uint32_t OwnNumber() override { return 500; }
    // Characters 60..67 are in the scene; others are elsewhere.
    FormationUnit* FindUnit(uint32_t number) override
    {
        // Number 60 maps to units[0] and 67 to units[7]. Other numbers, the own 500 included, get
        // null.
        return number >= 60 && number < 68 ? &units[number - 60] : nullptr;
    }
    void WriteFieldMessage(uint16_t type, const void* body, size_t length) override { field.push_back(Of(type, body, length)); }
    void WriteImMessage(uint16_t type, const void* body, size_t length) override { im.push_back(Of(type, body, length)); }

    // Copies the bytes, so a record stays valid after the sender's buffer is gone. The fixture's
    // lambdas use it too, which keeps both routes comparable.
    static Message Of(uint16_t type, const void* body, size_t length)
    {
        const uint8_t* b = static_cast<const uint8_t*>(body);
        return {type, std::vector<uint8_t>(b, b + length)};
    }
};

struct Box {
    std::string text;
    int kind;
};

struct FormationPageTest : ::testing::Test {
    // The lambdas capture this and read the members when called, so a test can change distance,
    // scene or voiceBusy at any time and the window sees the new value at its next call.
    FormationPageTest()
    {
        CFormationWindow::Host& h = window.host;
        h.canvas = [this] { return static_cast<CHudCanvas*>(&canvas); };
        h.formation = [this] { return &formation; };
        h.panelTop = [] { return P; };
        // The reverse of At. The int16_t casts bring back the sign of a coordinate that was masked
        // to 16 bits.
        h.mousePoint = [](intptr_t lParam, int* x, int* y) {
            *x = int(int16_t(lParam & 0xFFFF));
            *y = int(int16_t((lParam >> 16) & 0xFFFF));
        };
        h.ownName = [] { return std::string("Lyra"); };
        h.ownNumber = [] { return 500u; };
        // A box counts as open while an entry of its kind is in boxes. Tests therefore open one by
        // adding an entry and shut it by clearing the vector.
        h.isBoxOpen = [this](int kind) {
            for (const Box& box : boxes)
                if (box.kind == kind)
                    return true;
            return false;
        };
        // Only notes the request; the entry stays in boxes, so isBoxOpen goes on returning true
        // for that kind.
        h.closeBox = [this](int kind) { closed.push_back(kind); };
        h.addBox = [this](const char* text, int kind, const char*) { boxes.push_back({text, kind}); };
        h.sendField = [this](uint16_t type, const void* body, int length) {
            sentField.push_back(CPageFormationHost::Of(type, body, size_t(length)));
            return true;
        };
        h.sendIm = [this](uint16_t type, const void* body, int length) {
            sentIm.push_back(CPageFormationHost::Of(type, body, size_t(length)));
            return true;
        };
        h.sceneCharacters = [this] { return scene; };
        // A member without a unit has no position and gives -1. Those with a unit share the one
        // distance value of the fixture.
        h.distanceTo = [this](const FormationMember& member) {
            return member.unit != nullptr ? distance : -1.0f;
        };
        h.startFormationFlight = [this] { ++flightsStarted; };
        h.voiceBusy = [this] { return voiceBusy; };
        h.voiceGroupMode = [this] { return groupMode; };
        h.askFormationCall = [this] { ++formationCalls; };
        window.InitDeviceObjects();
    }

    // The own character leads (role 1) or is a member (role 2) of formation 77 with the
    // members given (numbers 60..67 are on the own map).
    void Form(int role, std::vector<std::pair<uint32_t, const char*>> members, uint32_t leader = 500)
    {
        formation.formationId = 77;
        formation.inFormation = 1;
        formation.role = role;
        formation.leaderNumber = leader;
        for (const auto& m : members) {
            FormationMemberInfo info{};
            info.characterNumber = m.first;
            // info starts zeroed and at most size - 1 characters are copied, so a name that is too
            // long is cut but still terminated.
            std::strncpy(info.name, m.second, sizeof info.name - 1);
            info.mapIndex = 3001;
            info.channel = 1;
            formation.AddMember(info);
        }
    }
    // The move comes first because it tells the window which button is under the mouse; the press
    // and release then act on that button.
    void Click(int x, int y)
    {
        window.WndProc(kMove, 0, At(x, y));
        window.WndProc(kDown, 0, At(x, y));
        window.WndProc(kUp, 0, At(x, y));
    }
    void Render()
    {
        // Drops the previous frame, so a check can't be met by something drawn earlier.
        canvas.drawn.clear();
        window.Render();
    }
    void RenderHud()
    {
        canvas.drawn.clear();
        window.RenderMemberList();
    }
    // Compares positions exactly, which works because the layout uses whole pixels. Text entries
    // are skipped, so a string can't pass for a picture of the same name.
    bool Drawn(const char* name, float x, float y) const
    {
        for (const auto& d : canvas.drawn)
            if (!d.text && d.name == name && d.x == x && d.y == y)
                return true;
        return false;
    }
    const chattest::Drawn* Text(const std::string& text) const { return canvas.Find(text, true); }

    RecordingCanvas canvas;
    CPageFormationHost formationHost;
    // Takes a reference to formationHost, which must be declared above it so that it is built
    // first and destroyed last.
    CFormationManager formation{formationHost};
    CFormationWindow window;
    std::vector<Box> boxes;
    std::vector<int> closed;
    std::vector<Message> sentField, sentIm;
    std::vector<FormationCandidate> scene;
    // Near enough for joining the formation flight; the flight test raises it to 400 to be
    // refused.
    float distance = 100.0f;
    int flightsStarted = 0, voiceBusy = 0, groupMode = 0, formationCalls = 0;
};

// Form is not called, so the manager holds no formation. The five buttons stand 36 pixels apart,
// from x = 21 to x = 165, and the mouse rests on the first.
TEST_F(FormationPageTest, OutsideAFormationOnlyCreateIsOffered)
{
    window.WndProc(kMove, 0, At(30, P + 220));
    Render();
    EXPECT_TRUE(Drawn("Format", 13, P + 30));
    EXPECT_TRUE(Drawn("ConOver", 21, P + 212));
    EXPECT_TRUE(Drawn("glinvi02", 57, P + 212));
    EXPECT_TRUE(Drawn("Secdis", 93, P + 212));
    EXPECT_TRUE(Drawn("glban02", 129, P + 212));
    EXPECT_TRUE(Drawn("Ydis", 165, P + 212));
    EXPECT_TRUE(canvas.Texts().empty());

    Click(30, P + 220);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Do you want to create a formation?");
    EXPECT_EQ(boxes[0].kind, 0);
    Click(30, P + 220);   // the box is already open
    EXPECT_EQ(boxes.size(), 1u);
    Click(60, P + 220);   // invite: not the leader
    EXPECT_EQ(boxes.size(), 1u);

    // Stands in for answering the box, which is merely recorded here. The body is the own number
    // 500 = 0x01F4 as four bytes, low byte first: F4 01 00 00.
    window.SendCreateFormation();
    ASSERT_EQ(sentIm.size(), 1u);
    EXPECT_EQ(sentIm[0].type, 0x8300);
    EXPECT_EQ(sentIm[0].body, (std::vector<uint8_t>{0xF4, 0x01, 0, 0}));
}

// Rows are 17 pixels high: the own name at P + 54, Wingman at P + 71, Rook at P + 88. Rook has
// number 90, which FindUnit doesn't know, hence the grey.
TEST_F(FormationPageTest, TheLeadersRowsShapeAndVoiceButton)
{
    Form(1, {{60, "Wingman"}, {90, "Rook"}});
    window.selectedRow = 1;
    Render();
    const auto* own = Text("Lyra @");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->x, 23);
    EXPECT_EQ(own->y, P + 54);
    EXPECT_EQ(own->colour, 0xDEDEDEu);
    const auto* wingman = Text("Wingman");
    ASSERT_NE(wingman, nullptr);
    EXPECT_EQ(wingman->y, P + 71);
    EXPECT_EQ(wingman->colour, 0x010101u);   // selected, on the own map
    const auto* rook = Text("Rook");
    ASSERT_NE(rook, nullptr);
    EXPECT_EQ(rook->y, P + 88);
    EXPECT_EQ(rook->colour, 0xC0C0C0u);      // elsewhere
    // The selection bar of row 1 sits 2 pixels below the top of its text, 71 + 2.
    EXPECT_TRUE(Drawn("Focus", 23, P + 73));
    EXPECT_TRUE(Drawn("Condis", 21, P + 212));
    EXPECT_TRUE(Drawn("pcombo", 19, P + 231));
    EXPECT_TRUE(Drawn("c_voip00", 165, P + 231));
    const auto* shape = Text("Free Form");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->x, 77);
}

// The row is (y - (P + 56)) / 17, and a release is enough to select. At P + 45 this is -11 / 17,
// which C++ truncates to 0, so the strip just above the first row still selects it; rounding down
// would give -1. At P + 56 + 17 * 6 + 1 it is 103 / 17 = 6, past the last row, and the selection
// still reads 5. The number of members plays no part, as there is no formation here.
TEST_F(FormationPageTest, ReleasesSelectRowsByTruncatedDivision)
{
    const struct {
        int y;
        int row;
    } cases[] = {{P + 45, 0}, {P + 56, 0}, {P + 73, 1}, {P + 56 + 17 * 5 + 3, 5}, {P + 56 + 17 * 6 + 1, 5}};
    for (const auto& c : cases) {
        window.WndProc(kUp, 0, At(100, c.y));
        EXPECT_EQ(window.selectedRow, c.row) << c.y;
    }
    window.selectedRow = -1;
    window.WndProc(kUp, 0, At(20, P + 73));   // left of the rows
    EXPECT_EQ(window.selectedRow, -1);
}

// Row 0 is the own character, rows 1 and 2 are the members, -1 is no selection and 4 lies past the
// end. The valid row comes last because the checks after the loop use the target it leaves behind.
TEST_F(FormationPageTest, ExpelAsksAboutTheChosenMemberAndSendsTheBan)
{
    Form(1, {{60, "Wingman"}, {61, "Lark"}});
    const struct {
        int row;
        const char* text;
        int kind;
    } cases[] = {{-1, "You must choose the person to expel from the list.", 39},
                 {0, "You cannot expel yourself!", 39},
                 {4, "You must choose the person to expel from the list.", 39},
                 {2, "Do you want to expel Lark?", 2}};
    for (const auto& c : cases) {
        // Each case must find its own box at index 0.
        boxes.clear();
        window.selectedRow = c.row;
        window.AskExpel();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].kind, c.kind);
    }
    // AskExpel stores the character number, not the row, so a later change of selection doesn't
    // alter who is expelled. Expel then sends the ban through the manager and resets the target to
    // 0.
    EXPECT_EQ(window.expelTarget, 61);
    window.Expel();
    ASSERT_FALSE(formationHost.im.empty());
    EXPECT_EQ(formationHost.im.back().type, 0x8306);
    EXPECT_EQ(window.expelTarget, 0);
}

// Wingman has a unit and Rook has none, which is what separates the last two cases. The accepted
// row is again last, so that boxes[0] and Delegate refer to Wingman.
TEST_F(FormationPageTest, DelegationOnlyToMembersOnTheOwnMap)
{
    Form(1, {{60, "Wingman"}, {90, "Rook"}});
    const struct {
        int row;
        const char* text;
    } cases[] = {{-1, "You must choose one of the members from the list for formation leader."},
                 {0, "You must choose one of the members from the list for formation leader."},
                 {2, "Delegation is only available to users who are on the same map."},
                 {1, "Do you want to delegate formation leader to Wingman?"}};
    for (const auto& c : cases) {
        boxes.clear();
        window.selectedRow = c.row;
        window.AskDelegate();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
    }
    EXPECT_EQ(boxes[0].kind, 6);
    window.Delegate();
    ASSERT_FALSE(formationHost.im.empty());
    EXPECT_EQ(formationHost.im.back().type, 0x830A);
}

TEST_F(FormationPageTest, TheShapeListOpensOnItsHeaderAndChoosesOnItsLines)
{
    Form(1, {{60, "Wingman"}});
    // The message count is taken after Form and compared, so anything sent while the members were
    // added doesn't disturb the check.
    const size_t formed = formationHost.im.size();
    // The list acts on the press, without waiting for a release, and WndProc returns 2 for a press
    // it has used.
    EXPECT_EQ(window.WndProc(kDown, 0, At(100, P + 236)), 2);
    EXPECT_EQ(window.shapeListOpen, 1);
    EXPECT_EQ(formationHost.im.size(), formed);   // the header chooses nothing
    Render();
    EXPECT_TRUE(Drawn("Combo", 77, P + 244));
    EXPECT_NE(Text("Arrow"), nullptr);
    const size_t before = formationHost.im.size();
    EXPECT_EQ(window.WndProc(kDown, 0, At(100, P + 250)), 2);   // first line: Free Form
    EXPECT_EQ(window.shapeListOpen, 0);
    // Choosing a shape may send more than one message, so the test looks at the first new one, at
    // index before.
    ASSERT_GT(formationHost.im.size(), before);
    const Message& shape = formationHost.im[before];
    EXPECT_EQ(shape.type, 0x830E);
    ASSERT_EQ(shape.body.size(), 16u);
    // Byte 0 is the low byte of formation 77, and byte 8 is the chosen shape, 0 for Free Form.
    EXPECT_EQ(shape.body[0], 77);
    EXPECT_EQ(shape.body[8], 0);
}

TEST_F(FormationPageTest, TheInvitationGoesToACharacterOutsideAnyFormationOfThatName)
{
    // The second value is the formation, 0 for none; the last two are the screen position. The
    // first Wingman is in formation 5 and is passed over, while WINGMAN matches although the case
    // differs.
    scene = {{"Wingman", 5, 1, 100, 100}, {"WINGMAN", 0, 1, 400, 300}, {"Lark", 0, 1, 130, 110}};
    window.SetInviteeName("wingman");
    window.SendInvite();
    ASSERT_EQ(sentField.size(), 1u);
    EXPECT_EQ(sentField[0].type, 0x3C01);
    // The packet is a fixed 20 bytes: the name as it was typed, not as the scene spells it, padded
    // with zeros.
    std::vector<uint8_t> expected(20, 0);
    std::memcpy(expected.data(), "wingman", 7);
    EXPECT_EQ(sentField[0].body, expected);
    EXPECT_STREQ(window.InviteeName(), "");

    window.SetInviteeName("Nobody");
    window.SendInvite();
    EXPECT_EQ(sentField.size(), 1u);
    // A name that isn't found stays in the field; after a sent invitation it is emptied.
    EXPECT_STREQ(window.InviteeName(), "Nobody");

    // The pick: the nearest character outside a formation within 50 pixels.
    std::string text;
    // Wingman is nearer, about 11 pixels away, but is in a formation. Lark is (20, 5) off, about
    // 21 pixels, so Lark is picked and an underscore follows the name.
    EXPECT_TRUE(window.PickInviteeFromScreen(text, 110, 105));
    EXPECT_EQ(text, "Lark_");
    // The nearest candidate, WINGMAN at (400, 300), is about 283 pixels away, beyond the limit of
    // 50.
    EXPECT_FALSE(window.PickInviteeFromScreen(text, 600, 500));
}

TEST_F(FormationPageTest, WhileNotEnabledTheLeadersCommandsNeitherShowNorAct)
{
    Form(1, {{60, "Wingman"}});
    // Two boxes are made to look open, so that disabling the page has something to close.
    boxes = {{"", 7}, {"", 3}};
    window.SetEnabled(0);
    EXPECT_EQ(closed, (std::vector<int>{7, 3}));
    // closeBox leaves the entries in place, so they are removed by hand; otherwise the invitation
    // box, kind 7, would still count as open.
    boxes.clear();
    window.WndProc(kMove, 0, At(60, P + 220));
    Render();
    EXPECT_TRUE(Drawn("glinvi02", 57, P + 212));
    Click(60, P + 220);
    EXPECT_TRUE(boxes.empty());
    window.SetEnabled(1);
    Click(60, P + 220);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Enter the pilot that you would like to invite.");
    EXPECT_EQ(boxes[0].kind, 7);
}

// Here number 60 leads, and the distance that counts is the one to that unit. The press only puts
// the button in state 2; the flight starts on release, together with one 0x8310 message.
TEST_F(FormationPageTest, AMemberJoinsFormationFlightNearTheLeader)
{
    Form(2, {{60, "Wingman"}}, 60);
    formation.shape = 3;
    window.WndProc(kMove, 0, At(50, P + 240));
    window.WndProc(kDown, 0, At(50, P + 240));
    EXPECT_EQ(window.joinState, 2);
    const size_t before = formationHost.im.size();
    window.WndProc(kUp, 0, At(50, P + 240));
    EXPECT_EQ(flightsStarted, 1);
    ASSERT_EQ(formationHost.im.size(), before + 1);
    EXPECT_EQ(formationHost.im.back().type, 0x8310);

    distance = 400.0f;   // too far: nothing
    window.DoCommand(5);
    EXPECT_EQ(flightsStarted, 1);
}

// With no call running the command asks for one. During a call the answer depends on its sort: box
// 64 if the formation's voice is open, box 65 with the brigade text for group mode 2.
TEST_F(FormationPageTest, TheVoiceButtonAsksByTheCallState)
{
    Form(1, {{60, "Wingman"}});
    window.DoCommand(6);
    EXPECT_EQ(formationCalls, 1);
    voiceBusy = 1;
    formation.formationVoiceOpen = 1;
    window.DoCommand(6);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 64);
    formation.formationVoiceOpen = 0;
    groupMode = 2;
    window.DoCommand(6);
    EXPECT_EQ(boxes.back().text, "Already in brigade voice chat");
    EXPECT_EQ(boxes.back().kind, 65);
}

// Frames follow each other every 34 pixels from y = 170. A bar's scaleX is current over maximum:
// 100 / 400 = 0.25 for Wingman, while Lark's 300 / 100 is held at 1.
TEST_F(FormationPageTest, TheHudListFramesBarsAndTalkingMark)
{
    Form(1, {{60, "Wingman"}, {61, "Lark"}, {90, "Rook"}});
    formationHost.units[0].hp = 400;
    formationHost.units[0].currentHp = 100.0f;
    formationHost.units[0].dp = 0;           // no maximum: empty
    formationHost.units[0].currentDp = 50.0f;
    formationHost.units[1].hp = 100;
    formationHost.units[1].currentHp = 300.0f;   // above the maximum: full
    RenderHud();
    EXPECT_TRUE(Drawn("pframe", 0, 170));
    EXPECT_TRUE(Drawn("pframe", 0, 204));
    EXPECT_TRUE(Drawn("pframe", 0, 238));
    // Starting at -1, a value no bar can have, makes a bar that was never drawn fail the checks
    // below.
    float hp[2] = {-1, -1}, dp0 = -1;
    int hpBars = 0;
    for (const auto& d : canvas.drawn) {
        if (d.name == "pframe_h" && hpBars < 2)
            hp[hpBars++] = d.scaleX;
        // The first frame's content starts at y = 174 and its second bar lies 23 pixels lower, so
        // this picks Wingman's alone.
        if (d.name == "pframe_f" && d.y == 174 + 23)
            dp0 = d.scaleX;
    }
    EXPECT_EQ(hpBars, 2);   // Rook is elsewhere: no bars
    EXPECT_FLOAT_EQ(hp[0], 0.25f);
    EXPECT_FLOAT_EQ(hp[1], 1.0f);
    EXPECT_FLOAT_EQ(dp0, 0.0f);
    EXPECT_EQ(Text("Rook")->colour, 0x808080u);

    // The talking mark blinks with the manager's tick.
    formation.SetMemberTalking("Wingman");
    // In this test each tick of 0.6 flips the mark: shown after the first, hidden after the
    // second.
    window.TickBlink(0.6f);
    RenderHud();
    EXPECT_TRUE(Drawn("gtalkma", 105, 174));
    window.TickBlink(0.6f);
    RenderHud();
    EXPECT_FALSE(Drawn("gtalkma", 105, 174));
}

// Needs no window, as BarFraction is static. A maximum of zero or less gives 0 instead of a
// division, and the result is held between 0 and 1: 150 / 100 becomes 1 and -5 / 100 becomes 0.
TEST(FormationPageFractions, BarsClampAndEmptyWithoutAMaximum)
{
    const struct {
        float current, maximum, fraction;
    } cases[] = {{50, 100, 0.5f}, {150, 100, 1.0f}, {-5, 100, 0.0f}, {10, 0, 0.0f}, {10, -3, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CFormationWindow::BarFraction(c.current, c.maximum), c.fraction);
}

}  // namespace formationpage
