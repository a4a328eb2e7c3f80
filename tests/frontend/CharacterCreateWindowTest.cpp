// The creation window without a device: a recording canvas, fake application services and
// owner hooks. Checks what it draws where, what it sends (bytes) and what it refuses.
#include "frontend/CharacterCreateWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// One entry of the drawing log, shared by pictures, texts and the faces from the drawFace hook.
// Texts and faces carry scale 1, and only texts carry a colour; the others store 0.
struct Drawn {
    std::string what;   // picture name, or "text:<slot>:<text>"
    float x, y;
    float scaleX;
    uint32_t colour;
};

// Records calls instead of drawing. It writes to a log owned by the fixture and knows a fixed set
// of picture names, so a test can compare names, positions and scales without a device.
class RecordingCanvas : public CHudCanvas
{
public:
    explicit RecordingCanvas(std::vector<Drawn>* log, std::set<std::string> entries)
        : log_(log), entries_(std::move(entries)) {}
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    // Notes each name asked for, known or not, which gives the order in which the window makes its
    // pictures. The size is reported as 0 x 0; only the return value tells whether the picture
    // exists.
    bool ImageSize(const char* name, int* width, int* height) override
    {
        created.push_back(name);
        *width = *height = 0;
        return entries_.count(name) != 0;
    }
    // A name outside the known set leaves no entry. The tint, the source rectangle and the
    // vertical scale are not recorded.
    void DrawImage(const char* name, float x, float y, uint32_t, const HudRect*, float scaleX, float) override
    {
        if (entries_.count(name) != 0)
            log_->push_back({name, x, y, scaleX, 0});
    }
    void SetTextFont(int slot, int pointSize, int fontFlags, int outline, int width, int height) override
    {
        texts.push_back({slot, pointSize, fontFlags, outline, width, height});
    }
    // Null and empty texts leave no entry, so finding a text in the log means that something
    // visible was asked for.
    void DrawTextLine(int slot, float x, float y, const char* text, uint32_t colour) override
    {
        if (text != nullptr && text[0] != '\0')
            log_->push_back({"text:" + std::to_string(slot) + ":" + text, x, y, 1.0f, colour});
    }
    int TextWidth(const char*) override { return 0; }

    std::vector<std::string> created;
    std::vector<std::vector<int>> texts;

private:
    // Not owned: the fixture's vector outlives the canvas, which belongs to the window.
    std::vector<Drawn>* log_;
    std::set<std::string> entries_;
};

// Eight single names plus crebtn00 to crebtn31. The first digit is the button; the second is 0 for
// its hovered picture and 1 for its pressed one.
std::set<std::string> AllEntries()
{
    std::set<std::string> names = {"creback", "cretitle", "selfocn", "selfoc1", "selfoc2",
                                   "boxtip0", "boxtip1", "boxtip2"};
    for (int b = 0; b < 4; ++b)
        for (int p = 0; p < 2; ++p)
            names.insert("crebtn" + std::to_string(b) + std::to_string(p));
    return names;
}

// Builds the mouse parameter without the Windows headers. The mask keeps a negative x from
// spilling into the half that holds y.
intptr_t Point(int x, int y)
{
    return intptr_t((uint32_t(y) << 16) | uint32_t(x & 0xFFFF));
}

class CreateWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window receives the canvas and owns it. The fixture keeps only a raw pointer for
        // looking at the records, which is valid no longer than the window.
        g_characterCreateCanvasFactory = [this](CGameData*) {
            auto made = std::make_unique<RecordingCanvas>(&drawn, entries);
            canvas = made.get();
            return made;
        };
        CharacterCreateServices& app = g_characterCreateServices;
        app = CharacterCreateServices{};
        // The bytes are copied during the call, so the test does not depend on how long the
        // sender's buffer lives.
        app.writeFieldMessage = [this](uint16_t type, const void* body, size_t length) {
            const uint8_t* p = static_cast<const uint8_t*>(body);
            sent.push_back({type, std::vector<uint8_t>(p, p + length)});
            return 1;
        };
        app.setInputReady = [this](int ready) { inputReady = ready; };
        app.resetChatInput = [this] { ++chatResets; };
        app.setGameState = [this](int state) { gameState = state; };
        app.killEffectObjects = [this] { ++effectKills; };
        // Four different bytes, so the expected body EF CD AB 00 shows the byte order as well as
        // the value.
        app.accountNumber = [] { return 0x00ABCDEFu; };
        app.languageId = [] { return uint16_t(0x0409); };
        // Any text containing "darn" counts as one match, which makes "xdarnx" a banned name even
        // though the word stands inside it.
        app.bannedWords = [](char* text) { return std::strstr(text, "darn") != nullptr ? 1 : 0; };
        app.playSound = [this](int sound) { sounds.push_back(sound); };
        // Reads the member at each call, so a test chooses how long the next Tick lasts by setting
        // frame.
        app.frameSeconds = [this] { return frame; };

        window = std::make_unique<CCharacterCreateWindow>();
        window->hooks.setCursorPicture = [this](uint32_t index) { cursor = int(index); };
        window->hooks.setSceneMode = [this](int mode) { sceneMode = mode; };
        window->hooks.clearSceneModelsBuilt = [this] { ++modelsCleared; };
        window->hooks.drawFace = [this](int32_t face, float x, float y) {
            drawn.push_back({"face" + std::to_string(face), x, y, 1.0f, 0});
            return 1;
        };
        // The order the window needs: make its objects, restore them, then choose a gear for the
        // record.
        ASSERT_EQ(0, window->InitDeviceObjects());
        ASSERT_EQ(0, window->RestoreDeviceObjects());
        window->SetGear(1);
    }
    void TearDown() override
    {
        // The window goes first, while the callbacks it could still use are in place. Then the
        // globals are emptied, since their lambdas point into this fixture.
        window.reset();
        g_characterCreateCanvasFactory = nullptr;
        g_characterCreateServices = CharacterCreateServices{};
    }

    void Click(int x, int y)
    {
        // Left button down and up at one point, because a button only acts when it is released
        // over itself.
        window->WndProc(0x0201, 0, Point(x, y));
        window->WndProc(0x0202, 0, Point(x, y));
    }
    void Type(const char* text)
    {
        std::memset(window->name, 0, sizeof window->name);
        std::strncpy(window->name, text, 15);
    }
    // Returns the first entry with exactly this name, or null. The pointer refers into drawn and
    // is no longer valid after the next Render call.
    const Drawn* Find(const std::string& what) const
    {
        for (const Drawn& d : drawn)
            if (d.what == what)
                return &d;
        return nullptr;
    }
    void Render()
    {
        // Clearing first means the log holds one frame only, so a picture that was drawn earlier
        // and is now gone is really not found.
        drawn.clear();
        window->Render();
    }

    std::set<std::string> entries = AllEntries();
    std::vector<Drawn> drawn;
    RecordingCanvas* canvas = nullptr;
    struct Sent {
        uint16_t type;
        std::vector<uint8_t> body;
    };
    std::vector<Sent> sent;
    // The starting values differ from what the tests expect afterwards: cursor -1, game and scene
    // 4, input ready 1. A callback that is never made therefore shows up as a failure.
    int inputReady = 1, chatResets = 0, gameState = 4, effectKills = 0, cursor = -1, sceneMode = 4,
        modelsCleared = 0;
    std::vector<int> sounds;
    float frame = 0.0f;
    std::unique_ptr<CCharacterCreateWindow> window;
};

// Create at (529..604, 519..555), cancel at (605.., ..), face arrows at (96..124, 513..549)
// and (225..253, ...), on 800 x 600.
constexpr int kCreateX = 560, kCreateY = 535;
// The points lie well inside their buttons, so the tests do not depend on how the edges are
// treated.
constexpr int kCancelX = 640, kCancelY = 535;
constexpr int kPrevX = 110, kPrevY = 530;
constexpr int kNextX = 240, kNextY = 530;

TEST_F(CreateWindowTest, MakesItsTextsAndPicturesInOrder)
{
    // The creation order is part of the check: the bar, the three tips, the title, two pictures
    // for each of four buttons, then the parts of the stat bar.
    const std::vector<std::string> order = {
        "creback", "selfocn", "selfoc1", "selfoc2", "cretitle", "crebtn00", "crebtn01", "crebtn10", "crebtn11",
        "crebtn20", "crebtn21", "crebtn30", "crebtn31", "boxtip0", "boxtip1", "boxtip2"};
    EXPECT_EQ(order, canvas->created);
    // Slot 0 is the name, larger, outlined and 512 wide. Slots 1 to 8 are the lines beside the
    // face and share one smaller font.
    ASSERT_EQ(9u, canvas->texts.size());
    EXPECT_EQ((std::vector<int>{0, 10, 4, 1, 512, 32}), canvas->texts[0]);
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ((std::vector<int>{i, 9, 4, 0, 128, 32}), canvas->texts[i]);
    EXPECT_EQ(1u, window->restored);
}

TEST_F(CreateWindowTest, DrawsBarTitleFaceStatsAndRaceAt800x600)
{
    Type("Nova_7");
    Render();
    ASSERT_NE(nullptr, Find("cretitle"));
    EXPECT_EQ(253.0f, Find("cretitle")->x);
    EXPECT_EQ(0.0f, Find("cretitle")->y);
    ASSERT_NE(nullptr, Find("creback"));
    EXPECT_EQ(80.0f, Find("creback")->x);
    EXPECT_EQ(452.0f, Find("creback")->y);
    ASSERT_NE(nullptr, Find("face101"));
    EXPECT_EQ(126.0f, Find("face101")->x);
    EXPECT_EQ(478.0f, Find("face101")->y);
    const Drawn* nameText = Find("text:0:Nova_7");
    ASSERT_NE(nullptr, nameText);
    // The name stands 105 left of the middle, 400 - 105 = 295, and 120 above the bottom, 600 - 120
    // = 480.
    EXPECT_EQ(295.0f, nameText->x);
    EXPECT_EQ(480.0f, nameText->y);
    EXPECT_EQ(0xDEDEDEu, nameText->colour);
    // B-Gear: every stat 3, in lines 3, 7, 5, 4, 6, 2 (slots 1 + line).
    for (int line : {3, 7, 5, 4, 6, 2})
        EXPECT_NE(nullptr, Find("text:" + std::to_string(1 + line) + ":3")) << line;
    const Drawn* race = Find(std::string("text:1:") + CharacterCreate::RaceLabel(2));
    ASSERT_NE(nullptr, race);
    EXPECT_EQ(311.0f, race->x);
    EXPECT_EQ(500.0f, race->y);
    EXPECT_EQ(nullptr, Find("selfocn"));
    // No button picture while every button is normal.
    for (const Drawn& d : drawn)
        EXPECT_NE(0u, d.what.rfind("crebtn", 0)) << d.what;
}

TEST_F(CreateWindowTest, BlinkAddsTheCursorMarkEvery0_7Seconds)
{
    Type("Ace");
    frame = 0.5f;
    // After this tick the timer stands at 0.5, still below 0.7, so the name is drawn without a
    // mark.
    window->Tick();
    Render();
    EXPECT_NE(nullptr, Find("text:0:Ace"));
    window->Tick();   // 1.0 s > 0.7 s
    Render();
    EXPECT_NE(nullptr, Find("text:0:Ace_"));
    // The timer restarts at 0 and does not keep the 0.3 seconds beyond the limit.
    EXPECT_EQ(0.0f, window->blinkTimer);
    // With an empty name the mark is drawn alone, so the player still sees where typing goes.
    std::memset(window->name, 0, sizeof window->name);
    Render();
    EXPECT_NE(nullptr, Find("text:0:_"));
}

TEST_F(CreateWindowTest, CreateSendsTheWholeRecordAndWaits)
{
    // Gear 16 has uneven stats, 2, 4, 4, 3, 3, 2, so two stats in the wrong order would change the
    // expected bytes.
    window->SetGear(16);
    Type("Nova_7");
    Click(kCreateX, kCreateY);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0x3200, sent[0].type);
    // Account number in 4 bytes, name in 20, then the gear word 16, the 2 with its zeros, the six
    // stat words, face group 1, face 101 and four zeros: 48 bytes in all.
    const uint8_t expected[48] = {0xEF, 0xCD, 0xAB, 0x00, 'N', 'o', 'v', 'a', '_', '7', 0, 0, 0, 0, 0, 0,
                                  0,    0,    0,    0,    0,   0,   0,   0,   16,  0,   2, 0, 0, 0, 2, 0,
                                  4,    0,    4,    0,    3,   0,   3,   0,   2,   0,   1, 101, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(expected, expected + 48), sent[0].body);
    // Input is held from the send until an answer comes, which keeps a second click from sending
    // the request twice.
    EXPECT_EQ(0, inputReady);
    EXPECT_EQ('\0', window->name[0]);
    EXPECT_EQ(1, chatResets);
    EXPECT_EQ(std::vector<int>{55}, sounds);
    EXPECT_EQ(-1, window->GetTipState());
}

TEST_F(CreateWindowTest, RefusedNamesShowTheirTipAndSendNothing)
{
    Click(kCreateX, kCreateY);   // empty name
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(CCharacterCreateWindow::kTipNameMissing, window->GetTipState());
    // An empty name leaves the chat input alone, as there is no typed text to drop.
    EXPECT_EQ(0, chatResets);
    Render();
    ASSERT_NE(nullptr, Find("selfocn"));
    EXPECT_EQ(287.0f, Find("selfocn")->x);
    EXPECT_EQ(442.0f, Find("selfocn")->y);

    // One banned word, one name with a backslash and one with a tab. All of them end in the same
    // tip, and the name is wiped each time so the player starts afresh.
    for (const char* bad : {"xdarnx", "a b\\e", "tab\tx"}) {
        Type(bad);
        Click(kCreateX, kCreateY);
        EXPECT_TRUE(sent.empty()) << bad;
        EXPECT_EQ(CCharacterCreateWindow::kTipNameNotAllowed, window->GetTipState()) << bad;
        EXPECT_EQ('\0', window->name[0]) << bad;
    }
    Render();
    ASSERT_NE(nullptr, Find("selfoc1"));
    EXPECT_EQ(287.0f, Find("selfoc1")->x);

    // The error answer for a taken name; a press in the name box clears the tip.
    window->SetTipState(CCharacterCreateWindow::kTipNameTaken);
    Render();
    ASSERT_NE(nullptr, Find("selfoc2"));
    EXPECT_EQ(442.0f, Find("selfoc2")->y);
    // The press alone clears the tip; no release is needed.
    window->WndProc(0x0201, 0, Point(300, 485));
    EXPECT_EQ(-1, window->GetTipState());
    Render();
    EXPECT_EQ(nullptr, Find("selfoc2"));
}

TEST_F(CreateWindowTest, FaceArrowsStepAndWrapAndClearTheName)
{
    Type("abc");
    Click(kNextX, kNextY);
    EXPECT_EQ(102, window->CurrentFace());
    // Changing the face also drops the typed name and resets the chat input, so the two stay in
    // step.
    EXPECT_EQ('\0', window->name[0]);
    EXPECT_EQ(1, chatResets);
    // Two more steps go from index 7 to index 9, the last one, where face 104 stands.
    for (int i = 0; i < 2; ++i)
        Click(kNextX, kNextY);
    EXPECT_EQ(104, window->CurrentFace());
    Click(kNextX, kNextY);   // index 9 -> 0
    EXPECT_EQ(0, window->CurrentFace());
    // The record has to follow the shown face at once, because it is what goes out. Face 0 has
    // group 0, while 104 has group 1.
    EXPECT_EQ(0, window->record.face);
    EXPECT_EQ(0, window->record.faceGroup);
    Click(kPrevX, kPrevY);   // index 0 -> 9
    EXPECT_EQ(104, window->CurrentFace());
    EXPECT_EQ(104, window->record.face);
    EXPECT_EQ(1, window->record.faceGroup);
    Render();
    EXPECT_NE(nullptr, Find("face104"));
    // The face survives a new gear.
    window->SetGear(256);
    EXPECT_EQ(104, window->record.face);
    // The stats do change with the gear, so SetGear rewrites that part of the record and leaves
    // the face alone.
    EXPECT_EQ(4, window->record.stats[0]);
}

TEST_F(CreateWindowTest, CancelReturnsToTheSelectScreen)
{
    // A tip is put up first, so the -1 below shows that cancel takes it down and not that there
    // was none.
    window->SetTipState(2);
    Click(kCancelX, kCancelY);
    EXPECT_EQ(-1, window->GetTipState());
    EXPECT_EQ(3, sceneMode);
    EXPECT_EQ(1, modelsCleared);
    EXPECT_EQ(1, effectKills);
    EXPECT_EQ(3, gameState);
    EXPECT_TRUE(sent.empty());
}

TEST_F(CreateWindowTest, ButtonStatesFollowTheMouse)
{
    window->WndProc(0x0200, 0, Point(kCreateX, kCreateY));
    // State 0 is hovered, 1 is pressed and 2 is normal. A normal button has no picture of its own,
    // since the bar already shows it.
    EXPECT_EQ(0u, window->buttonStates[0]);
    EXPECT_EQ(1, cursor);
    Render();
    ASSERT_NE(nullptr, Find("crebtn00"));
    // The picture begins at 528, one pixel left of the first column that takes the mouse, 529.
    EXPECT_EQ(528.0f, Find("crebtn00")->x);
    EXPECT_EQ(519.0f, Find("crebtn00")->y);
    window->WndProc(0x0201, 0, Point(kCreateX, kCreateY));
    EXPECT_EQ(1u, window->buttonStates[0]);
    window->WndProc(0x0200, 0, Point(kCreateX + 1, kCreateY));   // pressed stays pressed
    EXPECT_EQ(1u, window->buttonStates[0]);
    Render();
    EXPECT_NE(nullptr, Find("crebtn01"));
    // Released outside: nothing happens and every button is normal again.
    window->WndProc(0x0202, 0, Point(10, 10));
    for (uint32_t state : window->buttonStates)
        EXPECT_EQ(2u, state);
    window->WndProc(0x0200, 0, Point(10, 10));
    EXPECT_EQ(0, cursor);
    // The move returns 1 while it is over a button, so the caller can tell that the window used
    // it.
    EXPECT_EQ(1, window->WndProc(0x0200, 0, Point(kCreateX, kCreateY)));
}

TEST_F(CreateWindowTest, StatBarStretchesItsMiddle)
{
    // DrawStatBar is called directly here, not through the fixture's Render, so the log is emptied
    // by hand.
    drawn.clear();
    window->DrawStatBar(100.0f, 50.0f, 40.0f);
    ASSERT_EQ(3u, drawn.size());
    EXPECT_EQ("boxtip0", drawn[0].what);
    // The left cap stands 7 left and 2 above the given point: 100 - 7 = 93 and 50 - 2 = 48.
    EXPECT_EQ(93.0f, drawn[0].x);
    EXPECT_EQ(48.0f, drawn[0].y);
    EXPECT_EQ("boxtip1", drawn[1].what);
    EXPECT_EQ(100.0f, drawn[1].x);
    // The middle is scaled by the length itself, so it runs from 100 to 140, where the right cap
    // begins.
    EXPECT_EQ(40.0f, drawn[1].scaleX);
    EXPECT_EQ("boxtip2", drawn[2].what);
    EXPECT_EQ(140.0f, drawn[2].x);
}

// A plain TEST without the fixture, so the canvas factory and the services are empty as every
// TearDown leaves them. The window must then do without them.
TEST(CreateWindowNoServices, WorksWithoutCanvasOrServices)
{
    // The name-change box checks names while no creation window exists.
    EXPECT_EQ(1, CCharacterCreateWindow::IsValidName("Nova_7"));
    // Twenty characters are refused as too long, without any service being asked.
    EXPECT_EQ(0, CCharacterCreateWindow::IsValidName("12345678901234567890"));
    CCharacterCreateWindow window;
    // Constructing a window registers it in the global pointer, through which other code finds it.
    EXPECT_EQ(&window, g_pCharacterCreateWindow);
    EXPECT_EQ(0, window.InitDeviceObjects());
    window.Render();
    window.SetGear(4096);
    EXPECT_EQ(4, window.record.stats[0]);
    EXPECT_EQ(101, window.record.face);
    std::strcpy(window.name, "Nova_7");
    // Button 0 is create. Even with nothing to send through, the press runs to its end and clears
    // the name.
    window.OnButton(0);
    EXPECT_EQ('\0', window.name[0]);
    EXPECT_EQ(1, window.IsValidName("Nova_7"));
    EXPECT_EQ(0, window.IsValidName("a\\b"));
}

// The name box takes the typing as owner 4: its Render draws the input method's candidates
// 15 pixels above the name position; other owners draw none here.
TEST_F(CreateWindowTest, NameCandidatesStandAboveTheName)
{
    // Captured by reference, so the loop below can change the owner without setting the service
    // again.
    int owner = 4;
    std::vector<std::pair<float, float>> candidates;
    g_characterCreateServices.imeOwner = [&owner] { return owner; };
    g_characterCreateServices.drawImeCandidates = [&candidates](float x, float y) { candidates.push_back({x, y}); };
    window->Render();
    ASSERT_EQ(1u, candidates.size());
    EXPECT_EQ(295.0f, candidates[0].first);
    // The name's own row, 480, less 15.
    EXPECT_EQ(465.0f, candidates[0].second);
    // The list is emptied before each render; otherwise the entry from owner 4 would hide whether
    // this owner drew anything.
    for (int other : {0, 5}) {
        candidates.clear();
        owner = other;
        window->Render();
        EXPECT_TRUE(candidates.empty()) << other;
    }
}

}  // namespace
