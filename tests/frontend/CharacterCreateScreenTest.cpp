// The creation window under Wine: its pictures on a real device over the sample
// select.tex and face.tex (captured back-buffer pixels), and the create request typed
// through the application's text input and sent to the native stand-in (its logged bytes,
// the error answer for a taken name and the answer that returns to the select screen).
#include "core/services/WindowsHeaders.h"

#include "core/services/BannedWordFilter.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/services/GameData.h"
#include "interface/HudImageCanvas.h"
#include "frontend/CharacterCreateWindow.h"
#include "frontend/CharacterSelectScreen.h"
#include "interface/InterfaceRoot.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"
#include "interface/WindowImageCache.h"
#include "net/FieldWinSocket.h"
#include "tests/core/FrameStepTestSupport.h"
#include "tests/handlers/StandinScenario.h"
#include "tests/interface/UiTestSupport.h"
#include "units/PlayerShip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The click and pixel coordinates in the tests below belong to an 800 x 600 screen. The wire
// fixture has no device to take a size from, so it hands these two numbers to ComputeLayout
// itself.
constexpr int W = 800;
constexpr int H = 600;

// The sample's flat colours (data/sample/frontend/select-create.txt, face.txt).
constexpr uint32_t kCreback = 0x283C50;
constexpr uint32_t kCretitle = 0x50A0E0;
constexpr uint32_t kCreateHovered = 0x60E0A0;
constexpr uint32_t kCreatePressed = 0x309060;
// The three tip pictures are told apart by colour alone: kSelfocn shows for an empty name,
// kSelfoc1 for a name that is not allowed, kSelfoc2 for a name already taken.
constexpr uint32_t kSelfocn = 0xF0F0A0;
constexpr uint32_t kSelfoc1 = 0xF0A0A0;
constexpr uint32_t kSelfoc2 = 0xA0F0F0;
constexpr uint32_t kFace101 = 0xC06020;
constexpr uint32_t kFace102 = 0x20C060;
constexpr uint32_t kFace104 = 0xC0C0C0;

// Packs a position the way mouse messages carry it, x in the low word and y in the high word.
LPARAM Point(int x, int y)
{
    return MAKELPARAM(x, y);
}

// Reads the list in binary mode, so no line ending is translated before the filter gets it.
// Without the environment variable the path starts at the current directory. A file that does not
// open gives an empty string rather than an error.
std::string SampleWordList()
{
    const char* source = std::getenv("YVEX_SOURCE_DIR");
    std::ifstream file(std::string(source != nullptr ? source : ".") + "/data/sample/aflist.txt",
                       std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Points of the frame within a rectangle near a colour.
int CountNear(const std::vector<uint32_t>& frame, int x0, int y0, int x1, int y1, uint32_t colour)
{
    // The 8 is the colour tolerance. The count suits text, whose exact pixels are not known; flat
    // pictures are compared through PixelAt with the exact colour instead.
    return CountPixelsNear(frame, x0, y0, x1, y1, colour, 8);
}

// Runs the window on a real device with a faked application: sends are only counted, and names are
// checked by a real filter over the sample words. A test drives the window by Click and Type, then
// reads the pixels of Frame.
class CreateWindowScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs.
        // That is why TearDown has to cope with a window that was never made.
        ASSERT_FALSE(SampleFolder().empty()) << "the data builder could not write the sample set";
        GetCurrentDirectoryA(MAX_PATH, previous_);
        // The archive and face.tex below are opened by relative names, so the directory has to
        // change before either of them. TearDown puts the old one back for the tests that follow.
        ASSERT_TRUE(SetCurrentDirectoryA(SampleFolder().c_str()));
        ASSERT_TRUE(device_.Create()) << "no Direct3D device";
        ASSERT_EQ(1, archive_.SetFile(".\\Res-Tex\\select.tex", 0, nullptr, 0, 1));
        const std::string words = SampleWordList();
        ASSERT_GT(filter_.AddWordList(words.data(), words.size()), 0) << "no sample word list";

        // Set before the window is made and initialised, so that it draws through the device
        // canvas instead of running without one.
        g_characterCreateCanvasFactory = CHudImageCanvas::Make;
        CharacterCreateServices& app = g_characterCreateServices;
        app = CharacterCreateServices{};
        // The comma expression counts the call and then returns 1 as the result of the send. The
        // tests only need to know whether anything went out.
        app.writeFieldMessage = [this](uint16_t, const void*, size_t) { return ++sent_, 1; };
        app.bannedWords = [this](char* text) {
            int matches = 0, masked = 0;
            return filter_.Filter(text, &matches, &masked) ? matches : 0;
        };
        faces_.Open("face.tex");
        faces_.RestoreDeviceObjects();
        window_ = std::make_unique<CCharacterCreateWindow>();
        window_->SetArchive(&archive_);
        // Stands in for the owner that draws the face. The window supplies the face number and the
        // position; the cached image is moved there and rendered, and 0 reports a face without a
        // picture.
        window_->hooks.drawFace = [this](int32_t face, float x, float y) {
            CUiImage* image = faces_.GetImage(face);
            if (image == nullptr)
                return 0;
            image->Move(x, y);
            image->Render();
            return 1;
        };
        // Init comes before Restore, and both return 0 on success. SetGear follows, so each test
        // starts with gear 1 and face 101.
        ASSERT_EQ(0, window_->InitDeviceObjects());
        ASSERT_EQ(0, window_->RestoreDeviceObjects());
        window_->SetGear(1);
    }
    void TearDown() override
    {
        // The window and the faces give up their device objects while the device still exists. The
        // services are emptied too, because their lambdas hold a pointer to this fixture, which
        // dies after the test.
        if (window_)
            window_->DeleteDeviceObjects();
        window_.reset();
        faces_.DeleteDeviceObjects();
        g_characterCreateCanvasFactory = nullptr;
        g_characterCreateServices = CharacterCreateServices{};
        device_.Destroy();
        SetCurrentDirectoryA(previous_);
    }

    std::vector<uint32_t> Frame()
    {
        // The frame is cleared to black first, so a pixel that no picture covers reads 0. The
        // tests use this to prove where a picture ends.
        return device_.Frame(0x000000, [&] { window_->Render(); });
    }
    void Click(int x, int y)
    {
        // A button acts on the release, and only when the release falls on it as well, so both
        // messages carry the same point.
        window_->WndProc(WM_LBUTTONDOWN, 0, Point(x, y));
        window_->WndProc(WM_LBUTTONUP, 0, Point(x, y));
    }
    void Type(const char* text)
    {
        // Writes the name straight into the window, past the text input. The memset keeps the tail
        // of a longer earlier name from surviving behind a shorter one.
        std::memset(window_->name, 0, sizeof window_->name);
        std::strncpy(window_->name, text, 15);
    }

    UiTestDevice device_;
    CGameData archive_;
    CBannedWordFilter filter_;
    CWindowImageCache faces_;
    std::unique_ptr<CCharacterCreateWindow> window_;
    int sent_ = 0;
    char previous_[MAX_PATH] = {};
};

TEST_F(CreateWindowScreen, BarTitleAndFaceAtTheirPlaces)
{
    const std::vector<uint32_t> frame = Frame();
    // "creback" (640 x 148) at (80, 452), under the face and the texts.
    EXPECT_EQ(kCreback, PixelAt(frame, 82, 454));
    // Near the far corner of the bar: 80 + 640 = 720 and 452 + 148 = 600 are the first column and
    // row outside it.
    EXPECT_EQ(kCreback, PixelAt(frame, 718, 598));
    EXPECT_EQ(0u, PixelAt(frame, 79, 500));
    EXPECT_EQ(0u, PixelAt(frame, 721, 500));
    EXPECT_EQ(0u, PixelAt(frame, 400, 451));
    // "cretitle" (294 x 40) at (253, 0).
    EXPECT_EQ(kCretitle, PixelAt(frame, 254, 1));
    // The last pixel of the title: 253 + 294 - 1 = 546 across and 40 - 1 = 39 down.
    EXPECT_EQ(kCretitle, PixelAt(frame, 546, 39));
    EXPECT_EQ(0u, PixelAt(frame, 252, 10));
    // Face 101 (64 x 64) at (126, 478).
    EXPECT_EQ(kFace101, PixelAt(frame, 127, 479));
    EXPECT_EQ(kFace101, PixelAt(frame, 189, 541));
    // One pixel left of the face and one row above it the bar shows through, which fixes both the
    // face's corner and the drawing order.
    EXPECT_EQ(kCreback, PixelAt(frame, 125, 479));
    EXPECT_EQ(kCreback, PixelAt(frame, 127, 477));
    // The stats of B-Gear are drawn in the text colour inside the stat grid.
    EXPECT_GT(CountNear(frame, 330, 500, 520, 575, 0xDEDEDE), 5);
    // No tip and no button picture yet.
    EXPECT_EQ(0, CountNear(frame, 287, 442, 513, 458, kSelfocn));
    EXPECT_EQ(0, CountNear(frame, 528, 519, 605, 555, kCreateHovered));
}

TEST_F(CreateWindowScreen, FaceArrowsStepThePicture)
{
    // The window starts on face 101 at index 6, so one step forward gives index 7.
    Click(240, 530);   // next face
    std::vector<uint32_t> frame = Frame();
    EXPECT_EQ(kFace102, PixelAt(frame, 150, 500));
    // Back from index 7 (face 102) through index 0 (face 0), then round to index 9.
    for (int i = 0; i < 7; ++i)
        Click(110, 530);
    frame = Frame();
    EXPECT_EQ(0, window_->record.face);
    EXPECT_EQ(0x802020u, PixelAt(frame, 150, 500));
    // One more step back from index 0 must wrap to the last index, not run below the list.
    Click(110, 530);
    frame = Frame();
    EXPECT_EQ(104, window_->record.face);
    EXPECT_EQ(kFace104, PixelAt(frame, 150, 500));
}

TEST_F(CreateWindowScreen, TipsShowAndNothingIsSent)
{
    Click(560, 535);   // create with no name
    std::vector<uint32_t> frame = Frame();
    // Two opposite corners just inside the tip, then a pixel left of it that must stay black.
    EXPECT_EQ(kSelfocn, PixelAt(frame, 288, 443));
    EXPECT_EQ(kSelfocn, PixelAt(frame, 512, 457));
    EXPECT_EQ(0u, PixelAt(frame, 286, 443));

    Type("nitwit7");   // a word of the sample list
    Click(560, 535);
    frame = Frame();
    EXPECT_EQ(kSelfoc1, PixelAt(frame, 288, 443));
    // The counter is never reset within a test, so this covers the click without a name as well as
    // the banned one.
    EXPECT_EQ(0, sent_);

    // No server answers in this fixture, so the state that follows a refusal for a taken name is
    // set by hand.
    window_->SetTipState(CCharacterCreateWindow::kTipNameTaken);
    frame = Frame();
    EXPECT_EQ(kSelfoc2, PixelAt(frame, 400, 450));
}

TEST_F(CreateWindowScreen, ButtonPicturesFollowTheMouse)
{
    window_->WndProc(WM_MOUSEMOVE, 0, Point(560, 535));
    std::vector<uint32_t> frame = Frame();
    EXPECT_EQ(kCreateHovered, PixelAt(frame, 529, 520));
    EXPECT_EQ(kCreateHovered, PixelAt(frame, 604, 554));
    window_->WndProc(WM_LBUTTONDOWN, 0, Point(560, 535));
    frame = Frame();
    EXPECT_EQ(kCreatePressed, PixelAt(frame, 560, 535));
    // Releasing away from the button must drop the pressed picture; otherwise it would stay down
    // on the screen.
    window_->WndProc(WM_LBUTTONUP, 0, Point(10, 10));
    frame = Frame();
    EXPECT_EQ(0, CountNear(frame, 528, 519, 605, 555, kCreatePressed));
}

// The application without device, logged in to the stand-in as the sample pilot, in the
// creation state with its own binding of the window.
class CreateWindowWire : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(standin_.Start("create-window-wire", "", &why)) << why;
        CGameApp& app = harness_.app;
        // The login texts have to be in place before Connect, since nothing later in the setup
        // supplies them.
        std::strcpy(app.loginTexts[0], "pilot");
        std::strcpy(app.loginTexts[1], "sample");
        app.ship = new CPlayerShip;
        app.interfaceRoot = new CInterfaceRoot;
        app.wordFilter = new CBannedWordFilter;
        const std::string words = SampleWordList();
        app.wordFilter->AddWordList(words.data(), words.size());
        app.BindCharacterCreate();
        // Cleared after the bind, so whatever factory the bind may have left is not used by the
        // window made below.
        g_characterCreateCanvasFactory = nullptr;   // no device here
        app.fieldSocket = new CFieldWinSocket(harness_.window, WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
        ASSERT_EQ(1, app.fieldSocket->Connect("127.0.0.1", standin_.fieldPort));
        // Each wait pumps messages until its condition holds or five seconds pass. The login has
        // to be finished before a test sends, because the create request carries the account
        // number.
        ASSERT_TRUE(PumpUntil([&] { return app.HandlerHost().App().accountNumber != 0; }, 5000)) << standin_.Log();
        ASSERT_TRUE(PumpUntil([&] { return app.waitMarkHidden != 0 || !standin_.Lines("(0x3204)").empty(); }, 5000));
        PumpUntil([&] { return app.ship->character.characterUniqueNumber != 0; }, 5000);
        // Forced to the idle value, so a later 0 can only come from the request under test.
        app.waitMarkHidden = 1;
        app.gameState = 4;
        window_ = std::make_unique<CCharacterCreateWindow>();
        // InitDeviceObjects is not called in this fixture, so the layout is computed here. Without
        // it the clicks would have no button rectangles to hit.
        window_->layout = CharacterCreate::ComputeLayout(W, H);
        window_->hooks.setSceneMode = [this](int mode) { sceneMode_ = mode; };
        window_->SetGear(1);
    }
    void TearDown() override
    {
        window_.reset();
        g_characterCreateServices = CharacterCreateServices{};
        if (harness_.app.interfaceRoot != nullptr) {
            delete harness_.app.interfaceRoot;
            harness_.app.interfaceRoot = nullptr;
        }
    }

    // Typed as the player types: characters through the application's message procedure.
    void TypeName(const std::string& text)
    {
        // The cast to uint8_t keeps a character above 0x7F from being sign-extended into a huge
        // WPARAM. The text is added to what the box already holds, so a test relies on refused
        // names being cleared.
        for (char c : text)
            harness_.app.MsgProc(harness_.window, WM_CHAR, WPARAM(uint8_t(c)), 1);
    }
    void ClickCreate()
    {
        window_->WndProc(WM_LBUTTONDOWN, 0, Point(560, 535));
        window_->WndProc(WM_LBUTTONUP, 0, Point(560, 535));
    }

    CStandinScenario standin_;
    AppHarness harness_;
    // The screen that owns the creation window in the client: the handlers look for it.
    CCharacterSelectScreen selectScreen_;
    std::unique_ptr<CCharacterCreateWindow> window_;
    // Starts at 4, so that a change to 3 on cancel can be seen.
    int sceneMode_ = 4;
};

TEST_F(CreateWindowWire, TypedNameGoesOutAsTheWholeRecordAndTheAnswerReturnsToSelection)
{
    CGameApp& app = harness_.app;
    TypeName("Nova_7");
    ASSERT_STREQ("Nova_7", window_->name);
    ClickCreate();
    // Checked before any messages are pumped, so the answer cannot have ended the wait yet.
    EXPECT_EQ(0, app.waitMarkHidden) << "the request waits for its answer";
    ASSERT_TRUE(PumpUntil([&] { return !standin_.Lines("(0x3200)").empty(); }, 5000)) << standin_.Log();
    const auto bodies = standin_.Bodies("<- T_FC_CHARACTER_CREATE (0x3200)");
    ASSERT_EQ(1u, bodies.size());
    const uint32_t account = app.HandlerHost().App().accountNumber;
    // The body opens with the account number, lowest byte first, followed by the name in 20 bytes
    // padded with zeros.
    std::vector<uint8_t> expected = {uint8_t(account), uint8_t(account >> 8), uint8_t(account >> 16),
                                     uint8_t(account >> 24)};
    const char name[20] = "Nova_7";
    expected.insert(expected.end(), name, name + 20);
    // The remaining 24 bytes: gear 1 as a 16-bit word, the 2 and its zeros, six 16-bit stats of 3,
    // the face group 1, face 101 and four zeros. With 4 + 20 before them the record is 48 bytes.
    const uint8_t rest[24] = {1, 0, 2, 0, 0, 0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 1, 101, 0, 0, 0, 0};
    expected.insert(expected.end(), rest, rest + 24);
    EXPECT_EQ(expected, bodies[0]);
    EXPECT_EQ('\0', window_->name[0]) << "the name is cleared after sending";

    // The answer: back to the select screen (state 3) with the carousel in mode 3.
    ASSERT_TRUE(PumpUntil([&] { return app.gameState == 3; }, 5000)) << standin_.Log();
}

TEST_F(CreateWindowWire, RefusedNamesSendNothingAndATakenNameShowsItsTip)
{
    CGameApp& app = harness_.app;
    ClickCreate();
    EXPECT_EQ(CCharacterCreateWindow::kTipNameMissing, window_->GetTipState());
    TypeName("scumbag");
    ClickCreate();
    EXPECT_EQ(CCharacterCreateWindow::kTipNameNotAllowed, window_->GetTipState());
    TypeName("a\\e");
    ClickCreate();
    EXPECT_EQ(CCharacterCreateWindow::kTipNameNotAllowed, window_->GetTipState());
    // Still 1 after three refusals: a refused name must not start a wait, because no answer would
    // come to end it.
    EXPECT_EQ(1, app.waitMarkHidden);

    // "Lyra" is the sample pilot's own character: the stand-in refuses it.
    TypeName("Lyra");
    ClickCreate();
    ASSERT_TRUE(PumpUntil([&] { return window_->GetTipState() == CCharacterCreateWindow::kTipNameTaken; }, 5000))
        << standin_.Log();
    EXPECT_EQ(1, app.waitMarkHidden) << "the error answer ends the wait";
    EXPECT_EQ(4, app.gameState);
    const auto bodies = standin_.Bodies("<- T_FC_CHARACTER_CREATE (0x3200)");
    // The log covers the whole test, so a single body also proves that the three earlier clicks
    // sent nothing.
    ASSERT_EQ(1u, bodies.size()) << "only the taken name went out";
    // The name starts at byte 4, behind the account number, and its zero padding ends the string.
    EXPECT_EQ(std::string("Lyra"), std::string(reinterpret_cast<const char*>(bodies[0].data() + 4)));
}

TEST_F(CreateWindowWire, CancelReturnsToTheSelectScreenWithoutSending)
{
    CGameApp& app = harness_.app;
    TypeName("Nova_7");
    window_->WndProc(WM_LBUTTONDOWN, 0, Point(640, 535));
    window_->WndProc(WM_LBUTTONUP, 0, Point(640, 535));
    EXPECT_EQ(3, app.gameState);
    EXPECT_EQ(3, sceneMode_);
    EXPECT_EQ(-1, window_->GetTipState());
    // Gives a wrongly sent request time to reach the log; checking at once could pass too early.
    PumpFor(200);
    EXPECT_TRUE(standin_.Lines("(0x3200)").empty()) << standin_.Log();
}

}  // namespace
