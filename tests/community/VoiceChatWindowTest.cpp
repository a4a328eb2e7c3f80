// The voice chat window on a recording canvas at 800 x 600 with every hook on a fixture:
// RunAction for each kind and state as a table, the kind row's edges and the leader rule,
// the name typed through the editor (no key press faked, the editor's text cut to the
// field), the drawing at its place, Escape, Cancel and the drag. Also the quest help
// window, which stays hidden through every lifecycle step.
#include "tests/community/ChatTestSupport.h"
#include "windows/community/QuestHelpWindow.h"
#include "windows/community/VoiceChatWindow.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace voicewindow {

using chattest::RecordingCanvas;

constexpr uint32_t kMove = 0x0200, kDown = 0x0201, kUp = 0x0202, kChar = 0x0102, kKeyDown = 0x0100;

intptr_t At(int x, int y) { return intptr_t((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

bool SameIgnoringCase(const std::string& a, const char* b)
{
    std::string lower(b);
    if (lower.size() != a.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(lower[i])))
            return false;
    return true;
}

struct VoiceWindowTest : ::testing::Test {
    VoiceWindowTest()
    {
        CVoiceChatWindow::Host& h = window.host;
        h.canvas = [this] { return static_cast<CHudCanvas*>(&canvas); };
        h.mirrorPoint = [](int*, int*) {};
        h.frontWindow = [this] { return front; };
        h.bringToFront = [this](int type) { front = type; };
        h.close = [this] { shown = 0; };
        h.setTextInputActive = [this](int active) { textInput = active; };
        h.resetChatInput = [this] {
            editor.clear();
            ++resets;
        };
        // The editor as the application keeps it: characters append, and the text stops at
        // 19 bytes (the 20th loses its last character).
        h.editName = [this](uint32_t message, uintptr_t wParam, intptr_t) {
            ++edits;
            if (message == kChar) {
                if (wParam == 8) {
                    if (!editor.empty())
                        editor.pop_back();
                } else {
                    editor += char(wParam);
                }
                if (editor.size() >= 20)
                    editor.resize(19);
            }
            return editor;
        };
        h.setEditCaret = [this](int caret) { this->caret = caret; };
        h.playSound = [this](int sound) { sounds.push_back(sound); };
        h.addMessage = [this](const char* text, uint32_t colour, int kind) {
            lines.push_back(std::string(text) + "|" + std::to_string(colour) + "|" + std::to_string(kind));
        };
        h.addBox = [this](int kind, const char* text) { boxes.push_back(std::to_string(kind) + " " + text); };
        h.voiceState = [this] { return state; };
        h.groupMode = [this] { return groupMode; };
        h.startVoiceCall = [this](int initiator, int newState, const char* partner) {
            this->initiator = initiator;
            state = newState;
            if (partner != nullptr)
                voicePartner = partner;
        };
        h.setGroupCallSetting = [this](int setting) { groupSetting = setting; };
        h.sendIm = [this](uint16_t type, const void* body, size_t length) {
            const uint8_t* bytes = static_cast<const uint8_t*>(body);
            sent.push_back({type, std::vector<uint8_t>(bytes, bytes + length)});
        };
        h.findCharacter = [this](const char* name, uint32_t* influence) {
            for (const auto& c : characters)
                if (SameIgnoringCase(c.first, name)) {
                    *influence = c.second;
                    return true;
                }
            return false;
        };
        h.sameNation = [this](uint32_t influence) { return influence == ownInfluence; };
        h.formationRole = [this] { return role; };
        h.formationVoice = [this] { return formationVoice; };
        h.hasBrigadeRecord = [this] { return brigade; };
        h.brigadeDisbanding = [this] { return disbanding; };
        h.brigadeMaster = [this] { return master; };
        h.brigadeVoice = [this] { return brigadeVoice; };
        window.RestoreDeviceObjects();
    }

    void Click(int x, int y)
    {
        window.WndProc(kDown, 0, At(x, y));
        window.WndProc(kUp, 0, At(x, y));
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            window.WndProc(kChar, uintptr_t(uint8_t(c)), 0);
    }

    struct Sent {
        uint16_t type;
        std::vector<uint8_t> body;
    };

    CVoiceChatWindow window;
    RecordingCanvas canvas;
    int front = CVoiceChatWindow::kWindowType, shown = 1, textInput = 0, resets = 0, edits = 0, caret = 0;
    std::string editor;
    std::vector<int> sounds;
    std::vector<std::string> lines, boxes;
    int state = 0, groupMode = 0, initiator = 0, groupSetting = 0;
    std::string voicePartner;
    std::vector<Sent> sent;
    std::vector<std::pair<std::string, uint32_t>> characters = {{"Wingman", 2}, {"Enemy", 4}};
    uint32_t ownInfluence = 2;
    int role = 0, formationVoice = 0, master = 0, brigadeVoice = 0;
    bool brigade = false, disbanding = false;
};

// The home position is the screen centre less (152, 90).
TEST_F(VoiceWindowTest, StandsAtItsPlaceAndDrawsItsParts)
{
    EXPECT_EQ(window.X(), 800 / 2 - 152);
    EXPECT_EQ(window.Y(), 600 / 2 - 90);
    std::strcpy(window.partnerName, "Wing");
    window.Render();
    const int X = window.X(), Y = window.Y();
    const auto* back = canvas.Find("VC_back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(int(back->x), X);
    EXPECT_EQ(int(back->y), Y);
    const auto* kindImage = canvas.Find("1vs1");
    ASSERT_NE(kindImage, nullptr);
    EXPECT_EQ(int(kindImage->x), X + 14);
    const auto* name = canvas.Find("Wing_", true);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(int(name->x), X + 42);
    EXPECT_EQ(int(name->y), Y + 92);
    EXPECT_EQ(name->colour, 0xFFFFu);
    EXPECT_EQ(textInput, 1);
    ASSERT_NE(canvas.Find("shlaok00"), nullptr);
    EXPECT_EQ(int(canvas.Find("shlaok00")->x), X + 210);
    ASSERT_NE(canvas.Find("shmcan00"), nullptr);
    EXPECT_EQ(int(canvas.Find("shmcan00")->x), X + 255);

    // Behind another window the name is not drawn and the text input is off; a group kind
    // draws its two option marks.
    canvas.drawn.clear();
    front = 3;
    window.kind = 1;
    window.option = 2;
    window.Render();
    EXPECT_EQ(canvas.Find("Wing_", true), nullptr);
    EXPECT_EQ(textInput, 0);
    ASSERT_NE(canvas.Find("radio_17b"), nullptr);
    EXPECT_EQ(int(canvas.Find("radio_17b")->y), Y + 66);
    ASSERT_NE(canvas.Find("radio_17a"), nullptr);
    EXPECT_EQ(int(canvas.Find("radio_17a")->y), Y + 93);
    EXPECT_NE(canvas.Find("squadc"), nullptr);
}

// The kind row: cells of 80 pixels from X + 14; X + 253 is the last point of the row.
TEST_F(VoiceWindowTest, KindRowEdgesAndTheLeaderRule)
{
    struct Case {
        int dx;
        int role, master;
        int before, after;
    };
    const Case cases[] = {
        {14, 0, 0, 2, 0},     // first cell
        {93, 0, 0, 0, 0},     // still the first cell
        {94, 1, 0, 0, 1},     // a leader picks the formation
        {94, 2, 0, 0, 0},     // a member keeps the kind
        {94, 0, 0, 2, 2},     // outside a formation too
        {253, 0, 1, 0, 2},    // the row's last point: the brigade, for its master
        {253, 0, 0, 1, 1},    // not its master: the kind stays
        {254, 0, 1, 0, 0},    // outside the row
        {13, 0, 1, 1, 1},     // left of the row
    };
    for (const Case& c : cases) {
        role = c.role;
        master = c.master;
        window.kind = c.before;
        window.option = 2;
        Click(window.X() + c.dx, window.Y() + 30);
        EXPECT_EQ(window.kind, c.after) << c.dx << " role " << c.role << " master " << c.master;
        if (c.dx >= 14 && c.dx <= 253) {
            EXPECT_EQ(window.option, 0) << "a click on the row clears the option";
        }
    }
}

TEST_F(VoiceWindowTest, OptionRowsOnlyForGroupKinds)
{
    const int X = window.X(), Y = window.Y();
    Click(X + 100, Y + 75);
    EXPECT_EQ(window.option, 0) << "one to one has no options";
    window.kind = 1;
    Click(X + 45, Y + 70);
    EXPECT_EQ(window.option, 1);
    Click(X + 208, Y + 109);
    EXPECT_EQ(window.option, 2);
    Click(X + 209, Y + 75);
    EXPECT_EQ(window.option, 2) << "right of the rows";
}

// RunAction, one row per kind and state: what goes out, which box or line, the state after.
TEST_F(VoiceWindowTest, RunActionTable)
{
    struct Case {
        const char* what;
        int kind, option, state, groupMode;
        const char* name;
        int role, formationVoice, master, brigadeVoice;
        bool brigade, disbanding;
        int result;
        std::vector<std::string> boxes, lines;
        bool sends;
        int stateAfter, groupSetting;
    };
    const Case cases[] = {
        {"1:1 without the program", 0, 0, 6, 0, "Wingman", 0, 0, 0, 0, false, false, 0, {},
         {"Not in a proper state to voice chat.|255|6"}, false, 6, 0},
        {"1:1 while a call runs", 0, 0, 5, 0, "Wingman", 0, 0, 0, 0, false, false, 0, {},
         {"Still communicating.|255|6"}, false, 5, 0},
        {"1:1 without a name", 0, 0, 0, 0, "", 0, 0, 0, 0, false, false, 0,
         {"86 Enter the user ID that you want to make calls with."}, {}, false, 0, 0},
        {"1:1 to nobody in sight", 0, 0, 0, 0, "Nobody", 0, 0, 0, 0, false, false, 0, {}, {}, false, 0, 0},
        {"1:1 to the other nation", 0, 0, 0, 0, "Enemy", 0, 0, 0, 0, false, false, 0, {},
         {"Different nation cannot be selected.|65526|0"}, false, 0, 0},
        {"1:1 to Wingman, any case", 0, 0, 0, 0, "wINGMAN", 0, 0, 0, 0, false, false, 1, {}, {}, true, 1, 0},
        {"formation while its call runs, leader", 1, 1, 5, 1, "", 1, 1, 0, 0, false, false, 0,
         {"64 Do you want to close formation voice chat?"}, {}, false, 5, 0},
        {"formation while 1:1 runs", 1, 1, 5, 0, "", 2, 1, 0, 0, false, false, 0,
         {"65 Already in 1:1 voice chat"}, {}, false, 5, 0},
        {"formation while brigade runs", 1, 1, 5, 2, "", 1, 0, 0, 0, false, false, 0,
         {"65 Already in brigade voice chat"}, {}, false, 5, 0},
        {"formation, odd group mode", 1, 1, 5, 7, "", 1, 0, 0, 0, false, false, 0, {}, {}, false, 5, 0},
        {"formation without option", 1, 0, 0, 0, "", 1, 0, 0, 0, false, false, 0, {"87 Select the menu."}, {},
         false, 0, 0},
        {"formation, first option", 1, 1, 0, 0, "", 1, 0, 0, 0, false, false, 1,
         {"51 Do you want to communicate within your formation?"}, {}, false, 1, 50},
        {"formation, second option", 1, 2, 0, 0, "", 1, 0, 0, 0, false, false, 1,
         {"51 Do you want to communicate within your formation?"}, {}, false, 1, 1},
        {"brigade without a record", 2, 1, 0, 0, "", 0, 0, 1, 0, false, false, 0, {}, {}, false, 0, 0},
        {"brigade while disbanding", 2, 1, 0, 0, "", 0, 0, 1, 0, true, true, 0, {}, {}, false, 0, 0},
        {"brigade while its call runs, master", 2, 1, 5, 2, "", 0, 0, 1, 1, true, false, 0,
         {"63 Do you want to close brigade voice chat?"}, {}, false, 5, 0},
        {"brigade while formation runs", 2, 1, 5, 1, "", 0, 0, 1, 0, true, false, 0,
         {"65 Already in formation voice chat"}, {}, false, 5, 0},
        {"brigade without option", 2, 0, 0, 0, "", 0, 0, 1, 0, true, false, 0, {"87 Select the menu."}, {}, false,
         0, 0},
        {"brigade, not its master", 2, 1, 0, 0, "", 0, 0, 0, 0, true, false, 0, {},
         {"Already in voice chat.|255|6"}, false, 0, 50},
        {"brigade while a formation call is open", 2, 2, 0, 0, "", 0, 1, 1, 0, true, false, 0, {},
         {"Already in voice chat.|255|6"}, false, 0, 1},
        {"brigade, master", 2, 1, 0, 0, "", 0, 0, 1, 0, true, false, 1,
         {"54 Do you want to go through brigade voice chat?"}, {}, false, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.kind = c.kind;
        window.option = c.option;
        state = c.state;
        groupMode = c.groupMode;
        std::memset(window.partnerName, 0, sizeof window.partnerName);
        std::strcpy(window.partnerName, c.name);
        role = c.role;
        formationVoice = c.formationVoice;
        master = c.master;
        brigadeVoice = c.brigadeVoice;
        brigade = c.brigade;
        disbanding = c.disbanding;
        boxes.clear();
        lines.clear();
        sent.clear();
        initiator = 0;
        groupSetting = 0;
        textInput = 1;
        EXPECT_EQ(window.RunAction(), c.result);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(state, c.stateAfter);
        EXPECT_EQ(groupSetting, c.groupSetting);
        EXPECT_EQ(initiator, c.result);
        ASSERT_EQ(sent.size(), c.sends ? 1u : 0u);
        if (c.sends) {
            EXPECT_EQ(sent[0].type, 0xD000);
            std::vector<uint8_t> body(20, 0);
            std::memcpy(body.data(), c.name, std::strlen(c.name));
            EXPECT_EQ(sent[0].body, body);
            EXPECT_EQ(voicePartner, c.name);
            EXPECT_EQ(textInput, 0);
        }
    }
}

// "Wingman" typed and OK: the call request goes out and the window closes; the name field
// follows the editor and the caret stands after it.
TEST_F(VoiceWindowTest, TypingAndOkCallsAndCloses)
{
    Type("Wingman");
    EXPECT_STREQ(window.partnerName, "Wingman");
    EXPECT_EQ(caret, 8);
    EXPECT_EQ(sounds, std::vector<int>(7, 41));
    window.WndProc(kMove, 0, At(window.X() + 220, window.Y() + 150));
    EXPECT_EQ(window.okState, 0);
    Click(window.X() + 220, window.Y() + 150);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0xD000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].body.data())), "Wingman");
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(window.kind, 0);
    EXPECT_EQ(window.partnerName[0], '\0');
    EXPECT_GT(resets, 0);
}

// A name of 20 bytes or more: the editor keeps 19 and the field takes them, with no key
// press made up (every message went to the editor once, nothing else).
TEST_F(VoiceWindowTest, LongNamesStopAtTheFieldWithoutFakeKeys)
{
    Type("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(edits, 26);
    EXPECT_EQ(std::string(window.partnerName), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(window.partnerName[19], '\0');
    EXPECT_EQ(caret, 20);
    // An editor answering more than the field holds (another owner's text) is cut.
    window.host.editName = [](uint32_t, uintptr_t, intptr_t) { return std::string(40, 'x'); };
    window.WndProc(kChar, 'x', 0);
    EXPECT_EQ(std::string(window.partnerName), std::string(19, 'x'));
    // Behind another window the text is not taken.
    front = 2;
    EXPECT_EQ(window.WndProc(kChar, 'y', 0), 1);
    EXPECT_EQ(std::string(window.partnerName), std::string(19, 'x'));
}

TEST_F(VoiceWindowTest, EscapeCancelAndCloseBox)
{
    Type("Wing");
    EXPECT_EQ(window.WndProc(kKeyDown, 0x1B, 0), 2);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(window.partnerName[0], '\0');
    EXPECT_EQ(window.WndProc(kKeyDown, 0x0D, 0), 2) << "Enter stays here";
    EXPECT_EQ(window.WndProc(kKeyDown, 'A', 0x140001), 2);
    EXPECT_EQ(window.WndProc(kKeyDown, 'A', 0), 1);

    shown = 1;
    sounds.clear();
    window.kind = 1;
    Click(window.X() + 260, window.Y() + 160);   // Cancel
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(window.kind, 0);
    EXPECT_EQ(sounds, std::vector<int>{89});

    shown = 1;
    sounds.clear();
    Click(window.X() + 290, window.Y() + 5);   // close box
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(sounds, std::vector<int>{89});

    // A one-to-one call to nobody in sight keeps the window open.
    shown = 1;
    Type("Nobody");
    Click(window.X() + 220, window.Y() + 150);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(sent.empty());
}

TEST_F(VoiceWindowTest, TitleBandDragsTheWindow)
{
    const int X = window.X(), Y = window.Y();
    EXPECT_EQ(window.WndProc(kDown, 0, At(X + 100, Y + 5)), 2);
    window.WndProc(kMove, 0, At(X + 130, Y + 25));
    window.WndProc(kUp, 0, At(X + 130, Y + 25));
    EXPECT_EQ(window.X(), X + 30);
    EXPECT_EQ(window.Y(), Y + 20);
    EXPECT_EQ(window.WndProc(kDown, 0, At(X + 400, Y + 300)), 1) << "outside the window";
}

// The quest help window: centred, hidden through every step, no page, nothing drawn and
// every message passed on.
TEST(QuestHelpWindow, StaysHiddenThroughEveryLifecycleStep)
{
    RecordingCanvas canvas;
    std::vector<std::string> caches;
    CQuestHelpWindow window;
    window.host.canvas = [&canvas] { return static_cast<CHudCanvas*>(&canvas); };
    window.host.makeImageCache = [&caches](const char* archive) -> CUiWindow* {
        caches.push_back(archive);
        return nullptr;
    };
    const auto hidden = [&window, &canvas](const char* step) {
        EXPECT_EQ(window.shown, 0) << step;
        EXPECT_FALSE(window.PageShown()) << step;
        EXPECT_TRUE(canvas.drawn.empty()) << step;
    };
    hidden("constructed");
    window.InitDeviceObjects();
    EXPECT_EQ(window.x, (800 - 587) / 2);
    EXPECT_EQ(window.y, (600 - 294) / 2);
    EXPECT_EQ(caches, (std::vector<std::string>{"questnpc.tex", "questhelp.tex", "questtitle.tex"}));
    hidden("init");
    window.RestoreDeviceObjects();
    hidden("restore");
    window.Tick();
    window.Render();
    hidden("render");
    EXPECT_EQ(window.WndProc(0x0201, 0, At(400, 300)), 1);
    EXPECT_EQ(window.WndProc(0x0100, 0x1B, 0), 1);
    hidden("input");
    window.InvalidateDeviceObjects();
    hidden("invalidate");
    window.DeleteDeviceObjects();
    hidden("delete");
    EXPECT_EQ(window.okState, 3);
    EXPECT_EQ(window.previousState, 2);
    EXPECT_EQ(window.nextState, 2);
    for (const auto& line : window.lines)
        EXPECT_EQ(line[0], '\0');

    // Were a page shown, the craft would read it; hidden, even a page flag is no page.
    window.pageShown = 1;
    EXPECT_FALSE(window.PageShown());
    window.shown = 1;
    EXPECT_TRUE(window.PageShown());
}

}  // namespace voicewindow
