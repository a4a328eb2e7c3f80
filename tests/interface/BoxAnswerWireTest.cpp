// Message-box answers against the stand-in servers: boxes opened in the field, answered
// with window messages through the application's message procedure (typed characters
// through the input-method edit, Enter, Escape, clicks on the buttons and radio lines),
// and the bytes that reach the field and IM stand-ins.
#include "tests/core/FrameStepTestSupport.h"

#include "core/services/ImeState.h"
#include "interface/InterfaceRoot.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

StandinRun g_standin;

using Bytes = std::vector<uint8_t>;

Bytes Hex(const char* hex)
{
    Bytes out;
    // Reads two digits a step. On a space the index goes back one, so the loop's step of two lands
    // on the next character; spaces may stand only between pairs, and a lone last digit is
    // dropped.
    for (size_t i = 0; hex[i] != '\0' && hex[i + 1] != '\0'; i += 2) {
        if (hex[i] == ' ') {
            --i;
            continue;
        }
        char pair[3] = {hex[i], hex[i + 1], 0};
        out.push_back(uint8_t(std::strtoul(pair, nullptr, 16)));
    }
    return out;
}

Bytes Zeros(size_t n) { return Bytes(n, 0); }

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Gives a fixed-size field: short text is filled up with zeros, longer text is cut at size and
// then has no ending zero.
Bytes Name(const std::string& text, size_t size)
{
    Bytes out(size, 0);
    std::memcpy(out.data(), text.data(), std::min(text.size(), size));
    return out;
}

class BoxAnswerWire : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ready_ = g_standin.Start("box-answer-wire", &why_); }
    static void TearDownTestSuite() { g_standin.Stop(); }

    void SetUp() override
    {
        // A failed assertion here skips the test body but not TearDown, which is why TearDown
        // checks its pointers for null.
        ASSERT_TRUE(ready_) << why_;
        harness_ = std::make_unique<AppHarness>();
        ASSERT_TRUE(harness_->Connect(g_standin, true, true));
        CGameApp& app = harness_->app;
        app.gameState = 7;
        app.interfaceRoot = new CInterfaceRoot;
        CInterfaceRoot& root = *app.interfaceRoot;
        // The application's own binding, as the client makes it.
        root.gameState = [&app] { return app.gameState; };
        // waitMarkHidden serves as the input-allowed flag, read here and written by the next hook.
        // The lambdas refer to the harness's application itself, so they stay valid after SetUp
        // returns but not after the harness is gone.
        root.inputAllowed = [&app] { return int(app.waitMarkHidden); };
        root.setInputAllowed = [&app](int allowed) { app.waitMarkHidden = allowed; };
        root.screenWidth = [] { return 800; };
        root.screenHeight = [] { return 600; };
        root.writeFieldMessage = [&app](uint16_t type, const void* body, size_t length) {
            return app.fieldSocket->WriteMessage(type, body, int(length));
        };
        root.writeImMessage = [&app](uint16_t type, const void* body, size_t length) {
            return app.imSocket->WriteMessage(type, body, int(length));
        };
        root.editMessage = [this, &app](uint32_t message, uintptr_t wParam, intptr_t lParam) {
            app.chatEdit.OnMessage(harness_->window, message, wParam, lParam);
            // The length is bounded by the buffer, so text that fills it without an ending zero is
            // not read past its end.
            return std::string(app.chatEdit.text, strnlen(app.chatEdit.text, sizeof app.chatEdit.text));
        };
        root.setEditText = [&app](const std::string& text) {
            // The edit's text, its length and the input-method result are set together so that
            // they agree. The text is cut to leave a zero at the end of the buffer, and the result
            // takes at most 99 characters.
            g_imeState.ClearComposition();
            std::memset(app.chatEdit.text, 0, sizeof app.chatEdit.text);
            std::memcpy(app.chatEdit.text, text.data(), std::min(text.size(), sizeof app.chatEdit.text - 1));
            app.chatEdit.length = int(strnlen(app.chatEdit.text, sizeof app.chatEdit.text));
            g_imeState.resultText.assign(text.begin(), text.begin() + long(std::min(text.size(), size_t(99))));
        };
        root.setTextInputActive = [&app](int active) { app.textInputActive = active; };
        root.CreateInGameInterface();
        root.BindMessageBoxes(&boxes_);
        PumpFor(100);
    }
    void TearDown() override
    {
        if (harness_ != nullptr && harness_->app.interfaceRoot != nullptr) {
            // The root only borrows boxes_, which is a member of this fixture, so the pointer is
            // taken out before the root is deleted.
            harness_->app.interfaceRoot->windows.messageBoxes = nullptr;
            delete harness_->app.interfaceRoot;
            harness_->app.interfaceRoot = nullptr;
        }
        // The harness goes last because the root's hooks refer to the application inside it.
        harness_.reset();
    }

    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return harness_->app.MsgProc(harness_->window, message, wParam, lParam);
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            Send(WM_CHAR, WPARAM(uint8_t(c)), 1);
    }
    void Click(int x, int y)
    {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        Send(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    void ClickOk()
    {
        // Aims at the newest box, so one must be open. The point is worked out from the box's own
        // place and size, 20 left of its middle and 27 above its bottom edge.
        const CMessageBox* box = boxes_.boxes.back();
        Click(box->x + box->width / 2 - 20, box->y + box->height - 27);
    }

    std::unique_ptr<AppHarness> harness_;
    CMessageBoxManager boxes_;
    static bool ready_;
    static std::string why_;
};
bool BoxAnswerWire::ready_ = false;
std::string BoxAnswerWire::why_;

enum class Answer { Enter, OkButton, Escape };

// p1 to p4 are handed to AddBox, with a fixed 0 between p2 and p3. body leaves out the type bytes,
// which the test puts in front.
struct Case {
    int kind;
    const char* typed;
    uint32_t p1, p2, p3, p4;
    Answer answer;
    uint16_t type;
    Bytes body;
};

TEST_F(BoxAnswerWire, AnswersReachTheServers)
{
    const Bytes card = Hex("4433221188776655");
    // Numbers go out low byte first: typed "1500" is 0x5DC and becomes dc050000, while kind 66
    // sends "100" as the float 100.0, 0000c842. Typed names lose their outer spaces and are cut to
    // leave an ending zero, so a 20-byte field keeps 19 letters. Kinds 12 and 33 appear twice
    // because OK and Escape send different types.
    const Case cases[] = {
        {9, "  Wings  ", 0, 0, 0, 0, Answer::Enter, 0x8200, Name("Wings", 30)},
        {11, "ABCDEFGHIJKLMNOPQRSTUVWXY", 0, 0, 0, 0, Answer::Enter, 0x8206,
         Name("ABCDEFGHIJKLMNOPQRS", 20)},
        {12, "", 0x01020304, 0, 0, 0, Answer::OkButton, 0x8208, Hex("04030201")},
        {12, "", 0x01020304, 0, 0, 0, Answer::Escape, 0x820A, Hex("04030201")},
        {25, "", 77, 0, 0, 0, Answer::OkButton, 0x4802, Hex("4d000000")},
        {33, "", 0x0456, 0, 0, 0, Answer::OkButton, 0x310F, Hex("5604")},
        {33, "", 0x0456, 0, 0, 0, Answer::Escape, 0x3111, Hex("5604")},
        {35, "", 0x0456, 0, 0, 0, Answer::Escape, 0x3116, Hex("5604")},
        {37, "", 0x0456, 0, 0, 0, Answer::OkButton, 0x3F02,
         Cat({Hex("5604"), Zeros(20), Hex("0500")})},
        {43, "", 0, 0, 0, 0, Answer::OkButton, 0x3407, {}},
        {47, "1500", 9, 0, 0, 0, Answer::Enter, 0x4800, Hex("09000000dc050000")},
        {50, "", 3001, 0, 0, 0, Answer::OkButton, 0x3D07, Hex("b90b0000")},
        {58, "Buddy", 0, 0, 0, 0, Answer::Enter, 0x8114, Name("Buddy", 20)},
        {60, "Pest", 0, 0, 0, 0, Answer::Enter, 0x811B, Name("Pest", 20)},
        {66, "100", 0, 0, 0, 0, Answer::Enter, 0x4908, Hex("0000c842")},
        {69, "Welcome", 0, 0, 0, 0, Answer::Enter, 0x4909, Name("Welcome", 100)},
        {70, "", 0, 0, 0, 0, Answer::Enter, 0x490A, {}},
        {74, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 0, 0x11223344, 0x55667788, Answer::Enter, 0x3924,
         Cat({card, Name("ABCDEFGHIJKLMNOPQRSTUVW", 24)})},
        {91, "", 12, 0, 0, 0, Answer::OkButton, 0x3621, Hex("0c000000")},
        {96, "", 0, 0, 0x11223344, 0x55667788, Answer::OkButton, 0x390F,
         Cat({Zeros(8), card})},
        {97, "", 0x0102, 0x0304, 0x05060708, 0, Answer::OkButton, 0x3D11,
         Hex("0807060502010403")},
    };
    for (const Case& c : cases) {
        // Taken before the box opens, so lines logged by earlier cases are not counted.
        const size_t mark = g_standin.Mark();
        boxes_.AddBox("Question", c.kind, c.p1, c.p2, 0, c.p3, c.p4, "");
        ASSERT_EQ(boxes_.boxes.size(), 1u) << c.kind;
        // Each box must start with an empty edit: text left from "Buddy" would spoil the "Pest"
        // case after it.
        Type(c.typed);
        switch (c.answer) {
        // The upper part of lParam holds the key's scan code, 0x1C for Enter and 0x01 for Escape,
        // and the low part a repeat count of 1.
        case Answer::Enter: Send(WM_KEYDOWN, VK_RETURN, 0x1C0001); break;
        case Answer::OkButton: ClickOk(); break;
        case Answer::Escape: Send(WM_KEYDOWN, VK_ESCAPE, 0x010001); break;
        }
        EXPECT_TRUE(boxes_.boxes.empty()) << c.kind;
        char needle[16];
        std::snprintf(needle, sizeof needle, "(0x%04X)", c.type);
        // The answer is logged some time after the send, so messages are pumped meanwhile. If the
        // wait runs out, the count of bodies below fails the test.
        PumpUntil([&] { return !g_standin.LinesSince(mark, needle).empty(); }, 3000);
        const auto bodies = LoggedBodies(g_standin.LinesSince(mark, needle));
        ASSERT_EQ(bodies.size(), 1u) << "kind " << c.kind << " " << needle;
        const Bytes expected = Cat({Bytes{uint8_t(c.type), uint8_t(c.type >> 8)}, c.body});
        EXPECT_EQ(bodies[0], expected) << "kind " << c.kind;
        // The check for an empty list above does not stop the test, so boxes still open are closed
        // here; otherwise the next case would not find exactly one.
        while (!boxes_.boxes.empty())
            boxes_.CloseBox(boxes_.boxes.front()->kind);
    }
}

TEST_F(BoxAnswerWire, StatResetLineChosenWithTheMouse)
{
    for (const char* choice : {"Attack", "defense", "Fuel", "Spirit", "Agility", "Shield"})
        boxes_.AddChoice(choice, 2);
    struct Pick { int index; uint8_t stat; };
    for (Pick pick : {Pick{5, 4}, Pick{4, 5}}) {
        const size_t mark = g_standin.Mark();
        boxes_.AddBox("Choose tha stat that you want to initialize.", 80, 0, 0, 0, 0x11223344,
                      0x55667788, "");
        const CMessageBox* box = boxes_.boxes.back();
        const int cx = box->x + box->width / 2;
        // Lines stand in two columns, even indexes left and odd ones right, 17 apart in height.
        // Index 5 is row 2 on the right, at box->y + 90; index 4 is on the same row at the left.
        const int row = pick.index / 2;
        const int px = pick.index % 2 == 0 ? box->x + 35 : cx + 15;
        Click(px, box->y + 56 + 17 * row);
        ASSERT_EQ(boxes_.boxes.back()->selectedChoice, pick.index);
        ClickOk();
        PumpUntil([&] { return !g_standin.LinesSince(mark, "(0x390D)").empty(); }, 3000);
        const auto bodies = LoggedBodies(g_standin.LinesSince(mark, "(0x390D)"));
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0], Cat({Hex("0d39"), Zeros(8), Hex("4433221188776655"),
                                  Bytes{pick.stat, 0, 0, 0}, Zeros(4)}));
    }
    // OK without a chosen line sends nothing.
    const size_t mark = g_standin.Mark();
    boxes_.AddBox("Choose", 80, 0, 0, 0, 1, 0, "");
    ClickOk();
    EXPECT_TRUE(boxes_.boxes.empty());
    // A message that must not come cannot be waited for, so a fixed time is pumped before the log
    // is checked.
    PumpFor(500);
    EXPECT_TRUE(g_standin.LinesSince(mark, "(0x390D)").empty());
}

TEST_F(BoxAnswerWire, PrivateShopItemListRequests)
{
    CInterfaceRoot& root = *harness_->app.interfaceRoot;
    const size_t mark = g_standin.Mark();
    EXPECT_EQ(root.RequestBazaarItemList(0x0A0B, 1, 1), 1);
    EXPECT_EQ(harness_->app.waitMarkHidden, 0);
    // After the first request the input flag reads 0, so it is raised again by hand before the
    // second. The second argument, 1 or 2, decides between types 0x4B09 and 0x4B29.
    harness_->app.waitMarkHidden = 1;
    EXPECT_EQ(root.RequestBazaarItemList(0x0C0D, 2, 1), 1);
    PumpUntil([&] { return !g_standin.LinesSince(mark, "(0x4B29)").empty(); }, 3000);
    EXPECT_EQ(LoggedBodies(g_standin.LinesSince(mark, "(0x4B09)")),
              std::vector<Bytes>{Hex("094b0b0a")});
    EXPECT_EQ(LoggedBodies(g_standin.LinesSince(mark, "(0x4B29)")),
              std::vector<Bytes>{Hex("294b0d0c")});
}

struct CopyData {
    WPARAM sender;
    ULONG_PTR word;
    Bytes payload;
};
// Global because a window procedure is a plain function with no access to the fixture; the test
// clears it before use.
std::vector<CopyData> g_copies;

LRESULT CALLBACK VoiceProgramProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        const uint8_t* bytes = static_cast<const uint8_t*>(data->lpData);
        // The bytes are copied because the sender's data is valid only while WM_COPYDATA is being
        // handled.
        g_copies.push_back({wParam, data->dwData, Bytes(bytes, bytes + data->cbData)});
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The voice-chat program is a window of this test: the formation and brigade joins and
// the hang-ups reach it as WM_COPYDATA from the main window, the IM messages the stand-in.
TEST_F(BoxAnswerWire, VoiceChatAnswersReachTheVoiceProgram)
{
    WNDCLASSA type{};
    type.lpfnWndProc = VoiceProgramProc;
    type.hInstance = GetModuleHandleA(nullptr);
    type.lpszClassName = "YvexTestVoiceProgram";
    RegisterClassA(&type);
    HWND program = CreateWindowA("YvexTestVoiceProgram", "voice", 0, 0, 0, 10, 10, nullptr, nullptr,
                                 type.hInstance, nullptr);
    ASSERT_NE(program, nullptr);
    CGameApp& app = harness_->app;
    app.voiceChat.programWindow = reinterpret_cast<uintptr_t>(program);
    CInterfaceRoot& root = *app.interfaceRoot;
    HWND mainWindow = harness_->window;
    // As the application binds it: the bounded send of every voice command.
    root.sendVoiceData = [&app](uint32_t word, const void* payload, size_t length) {
        return app.SendVoiceCommand(word, payload, length);
    };
    root.fillAnswerFacts = [](AnswerFacts& f) {
        // Each number has distinct bytes, so a wrong field or byte order shows in the payload. The
        // joins carry characterNumber, not accountNumber.
        f.accountNumber = 0x01020304;
        f.characterNumber = 0x05060708;
        f.ownName = "Pilot";
        f.inFormation = 1;
        f.formationId = 0x1112131415161718ull;
        f.brigadeNumber = 0x0A0B0C0D;
    };
    g_copies.clear();
    boxes_.AddBox("Do you want to participate in formation voice chat?", 52, 0, 0, 0, 0, 0, "");
    ClickOk();
    boxes_.AddBox("Do you want to participate in brigade voice chat?", 55, 0, 0, 0, 0, 0, "");
    ClickOk();
    // The mark comes after the two joins, so only IM messages from the hang-ups are compared.
    const size_t mark = g_standin.Mark();
    boxes_.AddBox("Do you want to close formation voice chat?", 64, 0, 0, 0, 0, 0, "");
    ClickOk();
    boxes_.AddBox("", 30, 0, 0, 30, 0, 0, "Caller");
    Send(WM_KEYDOWN, VK_ESCAPE, 0x010001);
    // Nothing is pumped between the answers and this check, so each copy must have arrived by the
    // time its answer returns.
    ASSERT_EQ(g_copies.size(), 4u);
    for (const CopyData& copy : g_copies)
        EXPECT_EQ(copy.sender, reinterpret_cast<WPARAM>(mainWindow));
    EXPECT_EQ(g_copies[0].word, 0x2A2u);
    // 32 bytes: the character number in 4, the name in 20 and the formation id in 8. The brigade
    // join ends in a 4-byte brigade number instead, 28 in all.
    EXPECT_EQ(g_copies[0].payload, Cat({Hex("08070605"), Name("Pilot", 20), Hex("1817161514131211")}));
    EXPECT_EQ(g_copies[1].word, 0x2A3u);
    EXPECT_EQ(g_copies[1].payload, Cat({Hex("08070605"), Name("Pilot", 20), Hex("0d0c0b0a")}));
    EXPECT_EQ(g_copies[2].word, 0x81u);
    EXPECT_TRUE(g_copies[2].payload.empty());
    EXPECT_EQ(g_copies[3].word, 0x81u);
    PumpUntil([&] { return !g_standin.LinesSince(mark, "(0xD0FF)").empty(); }, 3000);
    EXPECT_EQ(LoggedBodies(g_standin.LinesSince(mark, "(0xD085)")), std::vector<Bytes>{Hex("85d001")});
    EXPECT_EQ(LoggedBodies(g_standin.LinesSince(mark, "(0xD0FF)")),
              std::vector<Bytes>{Hex("ffd00410000000000000")});
    // Cleared before the window is destroyed, so the application does not keep a dead handle
    // through TearDown.
    app.voiceChat.programWindow = 0;
    DestroyWindow(program);
}

}  // namespace
