// The main interface's F2 (formation flight) and F11 (administrator call) keys and the
// Alt-click that opens the target menu on another character.
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxManager.h"
#include "windows/community/TargetMenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Sends keys and mouse messages to a main interface created through its root and checks the
// panels, printed lines and outgoing messages that follow. Host callbacks supply the facts each
// decision rests on; they capture test variables by reference, so changing a variable sets up the
// next case. The root's own callbacks are set before it creates the interface, and TearDown has
// the root delete it. A result of 2 means that the input was used up.
constexpr uintptr_t kF2 = 0x71, kF11 = 0x7A;
constexpr uint32_t kLeftUp = 0x0202;
// Nothing is masked here, so both coordinates must be from 0 to 65535; a negative x would spill
// into the half that holds y.
intptr_t Point(int x, int y) { return intptr_t(uint32_t(x) | uint32_t(y) << 16); }

struct Keys : ::testing::Test {
    CInterfaceRoot root;
    CMainInterface* hud = nullptr;
    int state = 7;
    std::vector<std::pair<std::string, uint32_t>> lines;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> im;

    void SetUp() override
    {
        root.gameState = [this] { return state; };
        root.printLine = [this](const char* text, uint32_t colour, int) { lines.emplace_back(text, colour); };
        root.writeImMessage = [this](uint16_t type, const void* body, size_t length) {
            const auto* bytes = static_cast<const uint8_t*>(body);
            // The bytes are copied because the pointer is only borrowed for the call, while the
            // test compares them later.
            im.emplace_back(type, std::vector<uint8_t>(bytes, bytes + length));
            return 1;
        };
        root.CreateInGameInterface();
        hud = root.mainInterface;
        // A fatal failure in SetUp keeps the test body from running with a null hud.
        ASSERT_NE(nullptr, hud);
    }
    void TearDown() override { root.DeleteInGameInterface(); }
};

TEST_F(Keys, F2AsksForFormationFlightByTheSettingsRecord)
{
    // Both callbacks refer to these locals, so hud must receive no F2 after the test body ends.
    FormationFlightFacts facts;
    int started = 0;
    hud->host.formationFlight = [&](FormationFlightFacts& out) {
        out = facts;
        return true;
    };
    hud->host.startFormationFlight = [&] { ++started; };
    // These facts pass every check; each refusal row spoils a copy of them, so the row's own
    // change is what causes the result.
    FormationFlightFacts ready;
    ready.patternSet = 1;
    ready.mode = 2;
    ready.leaderFound = 1;
    ready.leaderDistance = 300.0f;
    struct Case { const char* what; FormationFlightFacts f; const char* line; int starts; };
    std::vector<Case> cases;
    auto with = [&](auto change) {
        FormationFlightFacts f = ready;
        change(f);
        return f;
    };
    cases.push_back({"no pattern", with([](auto& f) { f.patternSet = 0; }),
                     "Your formation leader must set a flight pattern.", 0});
    cases.push_back({"position wrong", with([](auto& f) { f.positionWrong = 1; }), "Formation flight position is wrong.", 0});
    cases.push_back({"not a member", with([](auto& f) { f.mode = 1; }),
                     "You are not a member of the formation. Please check again.", 0});
    cases.push_back({"own unit busy", with([](auto& f) { f.ownUnitState = 3; }),
                     "Formation flight cannot be performed right now.", 0});
    cases.push_back({"weapon mode 2", with([](auto& f) { f.ownWeaponMode = 2; }),
                     "Formation flight cannot be performed right now.", 0});
    cases.push_back({"grounded A-Gear", with([](auto& f) { f.ownAGear = 1; f.ownAirborne = 0; }),
                     "Formation flight cannot be performed right now.", 0});
    cases.push_back({"airborne A-Gear", with([](auto& f) { f.ownAGear = 1; }), nullptr, 1});
    // A missing leader refuses without a message, unlike a busy or distant one.
    cases.push_back({"no leader", with([](auto& f) { f.leaderFound = 0; }), nullptr, 0});
    cases.push_back({"leader busy", with([](auto& f) { f.leaderUnitState = 1; }),
                     "The formation leader cannot currently initiate formation flight.", 0});
    // The limit includes 300 itself: 300.0 starts the flight in the last row, and 300.5 is
    // refused.
    cases.push_back({"too far", with([](auto& f) { f.leaderDistance = 300.5f; }),
                     "You are too far away from the formation leader.", 0});
    // The pattern is missing as well, yet no line appears: the effect state is checked first and
    // refuses silently.
    cases.push_back({"effect state", with([](auto& f) { f.ownEffectState = 1000002; f.patternSet = 0; }), nullptr, 0});
    cases.push_back({"ready at 300", ready, nullptr, 1});
    for (const Case& c : cases) {
        facts = c.f;
        lines.clear();
        started = 0;
        // A panel is opened first so that the check below can tell a start, which closes it, from
        // a refusal, which leaves it open.
        hud->OpenLeftPanel(1, 1);
        EXPECT_EQ(2, hud->OnHotKey(kF2, 0x3C0001)) << c.what;
        EXPECT_EQ(c.starts, started) << c.what;
        if (c.line != nullptr) {
            ASSERT_EQ(1u, lines.size()) << c.what;
            EXPECT_EQ(c.line, lines[0].first) << c.what;
            EXPECT_EQ(0xFFB4FFu, lines[0].second) << c.what;
        } else {
            EXPECT_TRUE(lines.empty()) << c.what;
        }
        // Starting the flight closes every panel.
        EXPECT_EQ(c.starts ? 0 : 1, hud->left.type) << c.what;
        // Puts the panels back to closed, as a refused case leaves the left one open for the next
        // row.
        hud->CloseAllPanels();
    }
    // Only in game state 7.
    facts = ready;
    started = 0;
    state = 9;
    hud->OnHotKey(kF2, 0x3C0001);
    EXPECT_EQ(0, started);
}

TEST_F(Keys, F11CallsAnAdministratorForGuidesOnly)
{
    uint16_t race = 0x0001;
    hud->host.raceWord = [&] { return race; };
    hud->host.ownName = [] { return std::string("Wing"); };
    // The key is used up even when the race word has neither bit and nothing is sent.
    EXPECT_EQ(2, hud->OnHotKey(kF11, 0x570001));
    EXPECT_TRUE(im.empty());
    // Either bit alone is enough, so each is tried without the other.
    for (uint16_t bit : {uint16_t(0x80), uint16_t(0x100)}) {
        race = uint16_t(0x0001 | bit);
        im.clear();
        EXPECT_EQ(2, hud->OnHotKey(kF11, 0x570001));
        ASSERT_EQ(1u, im.size());
        EXPECT_EQ(0x8102, im[0].first);
        // The expected body is a 20-byte name field padded with zeros, one length byte and the
        // text with its terminator. "/BringCallGM" has 12 characters, so the length is 13 and the
        // whole body 34 bytes.
        std::vector<uint8_t> body(20, 0);
        std::memcpy(body.data(), "Wing", 4);
        body.push_back(13);
        for (char c : std::string("/BringCallGM"))
            body.push_back(uint8_t(c));
        body.push_back(0);
        EXPECT_EQ(body, im[0].second);
    }
    // A 30-byte name is cut to 19 bytes and stays terminated.
    hud->host.ownName = [] { return std::string(30, 'n'); };
    im.clear();
    hud->OnHotKey(kF11, 0x570001);
    ASSERT_EQ(1u, im.size());
    // The last byte of the name field is kept for the zero, which leaves 19 for the name.
    EXPECT_EQ(0, im[0].second[19]);
    EXPECT_EQ('n', im[0].second[18]);
}

TEST_F(Keys, AltClickOpensTheTargetMenuOnAnotherCharacter)
{
    int alt = 1, ownMode = 0, sameNation = 1;
    TargetCandidate found;
    found.name = "Raven";
    found.brigade = 77;
    found.formation = 1;
    bool hit = true;
    // Starts at a point no click uses, so the later comparison proves that the lookup was called
    // with the mouse position.
    std::pair<int, int> asked{-1, -1};
    hud->host.altHeld = [&] { return alt; };
    hud->host.characterMode = [&] { return ownMode; };
    hud->host.influenceMatches = [&](uint32_t) { return sameNation; };
    hud->host.characterAt = [&](int x, int y, TargetCandidate& out) {
        asked = {x, y};
        out = found;
        return hit;
    };
    ASSERT_NE(nullptr, hud->targetMenu);
    // The click opens the menu and still returns 1, so it is passed on.
    EXPECT_EQ(1, hud->MainMenuWndProc(kLeftUp, 0, Point(300, 200)));
    EXPECT_EQ(asked, (std::pair<int, int>{300, 200}));
    EXPECT_EQ(1, hud->targetMenuShown);
    EXPECT_STREQ("Raven", hud->targetMenu->name);
    EXPECT_EQ(77u, hud->targetMenu->brigadeNumber);
    EXPECT_EQ(1, hud->targetMenu->inFormation);
    EXPECT_EQ(300, hud->targetMenu->x);
    EXPECT_EQ(200, hud->targetMenu->y);
    EXPECT_EQ(CInterfaceRoot::kTargetMenuWindow, root.GetFrontWindow());
    // Without Alt a click inside keeps the menu, a click outside hides it.
    alt = 0;
    // The menu's corner is the click point (300, 200). The point (376, 343) is still inside, 343
    // being the last row of 8 * 18 pixels, while x = 377 is outside.
    hud->MainMenuWndProc(kLeftUp, 0, Point(300 + 76, 200 + 8 * 18 - 1));
    EXPECT_EQ(1, hud->targetMenuShown);
    hud->MainMenuWndProc(kLeftUp, 0, Point(300 + 77, 210));
    EXPECT_EQ(0, hud->targetMenuShown);
    // Refusals: character state, nation, private shop; nothing opens.
    alt = 1;
    struct Case { const char* line; int mode; int nation; int shop; };
    // Each row breaks one condition and leaves the other two fulfilled, so the printed line shows
    // which check refused.
    const Case refusals[] = {
        {"Difference character state cannot select.", 1, 1, 0},
        {"Different nation cannot be selected.", 0, 0, 0},
        {"Cannot be selected while another person is using the private shop.", 0, 1, 1},
    };
    for (const Case& c : refusals) {
        ownMode = c.mode;
        sameNation = c.nation;
        found.shopKind = c.shop;
        lines.clear();
        hud->MainMenuWndProc(kLeftUp, 0, Point(100, 100));
        EXPECT_EQ(0, hud->targetMenuShown) << c.line;
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(c.line, lines[0].first);
        EXPECT_EQ(0xFFF6u, lines[0].second);
    }
    // An empty name hides the menu; no character under the mouse changes nothing.
    ownMode = 0;
    sameNation = 1;
    found.shopKind = 0;
    hud->MainMenuWndProc(kLeftUp, 0, Point(100, 100));
    EXPECT_EQ(1, hud->targetMenuShown);
    // The lookup still succeeds here; the empty name alone hides the menu that the previous click
    // opened.
    found.name.clear();
    hud->MainMenuWndProc(kLeftUp, 0, Point(110, 110));
    EXPECT_EQ(0, hud->targetMenuShown);
    hit = false;
    lines.clear();
    hud->MainMenuWndProc(kLeftUp, 0, Point(120, 120));
    EXPECT_EQ(0, hud->targetMenuShown);
    EXPECT_TRUE(lines.empty());
    // A release on a pressed menu button acts on the button only.
    found.name = "Raven";
    hit = true;
    // The press at (559, 590) lands on a menu button. Alt is still held and a character would be
    // found, so without the button's priority the release would open the target menu.
    hud->MainMenuWndProc(0x0201, 0, Point(800 - 251 + 10, 600 - 10));
    EXPECT_EQ(2, hud->MainMenuWndProc(kLeftUp, 0, Point(800 - 251 + 10, 600 - 10)));
    EXPECT_EQ(0, hud->targetMenuShown);
}

}  // namespace
