// The FAQ window on a recording canvas at 800 x 600 over files written for the test: its
// place, typing and the three ways to search, rows and answers where the player sees them,
// selection, scrolling, dragging, the button's press-then-release rule and hiding.
#include "tests/community/ChatTestSupport.h"
#include "windows/community/FaqWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace faqwin {

using chattest::RecordingCanvas;

constexpr uint32_t kKeyDown = 0x0100, kChar = 0x0102, kMove = 0x0200, kDown = 0x0201, kUp = 0x0202, kWheel = 0x020A;
// The centred place: the window covers 418 x 512 pixels, so (800 - 418) / 2 = 191 and (600 - 512)
// / 2 = 44.
constexpr int X = 191, Y = 44;

// Packs a point as mouse messages carry it, x in the low 16 bits and y in the high ones: (291,
// 114) gives 0x00720123. The mask keeps a negative x from spilling into y's half.
intptr_t At(int x, int y) { return intptr_t((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

void WriteFile(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// The host callbacks read and write the plain members below, so a test sets cursorX or partner
// before an action and checks edit, fronts or textEntry after it.
struct FaqWindowTest : ::testing::Test {
    void SetUp() override
    {
        // The window reads its files from the current folder, as the client does.
        previous = std::filesystem::current_path().string();
        folder = ::testing::TempDir() + "faq-window-test";
        std::filesystem::create_directories(folder);
        std::string main;
        // Twenty matches for "fuel" are more than the twelve rows in view, so the list can scroll,
        // and each answer is long enough for two lines.
        for (int i = 0; i < 20; ++i)
            main += "Q: fuel question " + std::to_string(i) + "\nA: Answer " + std::to_string(i) +
                    ". Buy fuel at the depot and fly on. Then come back for more fuel when it runs low again.\n";
        WriteFile(folder + "/FAQ_MAIN.txt", main);
        WriteFile(folder + "/FAQ_SUB.txt", "Q: repair?\nA: At the depot.\n");
        // Has to come before the window is set up below, or it would look for its files in the
        // folder the tests were started from.
        std::filesystem::current_path(folder);

        CFaqWindow::Host& h = window.host;
        h.canvas = [this] { return static_cast<CHudCanvas*>(&canvas); };
        h.mirrorPoint = [](int*, int*) {};
        h.cursorPoint = [this](int* x, int* y) { *x = cursorX, *y = cursorY; };
        h.shown = [this] { return shown; };
        h.setShown = [this](int s) { shown = s; };
        h.bringToFront = [this](int type) { fronts.push_back(type); };
        h.setTextInputActive = [this](int a) { textEntry = a; };
        h.chatInputActive = [this] { return chatTyping; };
        h.resetChatInput = [this] { edit.clear(), ++chatResets; };
        // A minimal edit line: a character is appended, any other message leaves the text alone,
        // and the whole text is returned each time.
        h.editMessage = [this](uint32_t message, uintptr_t wParam, intptr_t) {
            if (message == kChar)
                edit += char(wParam);
            return edit;
        };
        h.setEditText = [this](const std::string& text) { edit = text; };
        h.imeOwner = [this] { return imeOwner; };
        h.setImeOwner = [this](int owner) { imeOwner = owner; };
        h.drawImeCandidates = [this](int x, int y) { candidates.push_back({x, y}); };
        h.whisperPartner = [this] { return partner; };
        window.InitDeviceObjects();
        window.RestoreDeviceObjects();
        window.Tick();
    }
    // Without this, later tests in the same process would run in the temporary folder.
    void TearDown() override { std::filesystem::current_path(previous); }

    int Send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) { return window.WndProc(message, wParam, lParam); }
    void Click(int x, int y)
    {
        Send(kDown, 0, At(x, y));
        Send(kUp, 0, At(x, y));
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            EXPECT_EQ(CUiWindow::kConsumed, Send(kChar, uintptr_t(uint8_t(c))));
    }
    std::vector<chattest::Drawn> Draw()
    {
        // Emptied first, so the returned list holds this frame alone and not the frames before it.
        canvas.drawn.clear();
        window.Render();
        return canvas.drawn;
    }
    // The texts drawn from (219, y) down in steps of 17.
    std::vector<std::string> Column(int top, int count)
    {
        std::vector<std::string> out;
        // Renders a new frame on each call. Both x and y must match exactly; texts come out in
        // drawing order, and a step without text leaves no gap in the result.
        for (const auto& d : Draw())
            for (int i = 0; i < count; ++i)
                if (d.text && d.x == 219.0f && d.y == float(top + 17 * i))
                    out.push_back(d.name);
        return out;
    }

    std::string previous, folder;
    RecordingCanvas canvas;
    CFaqWindow window;
    int shown = 1, textEntry = 0, chatTyping = 0, chatResets = 0, imeOwner = 0;
    int cursorX = 0, cursorY = 0;
    std::string edit, partner;
    std::vector<int> fronts;
    std::vector<std::pair<int, int>> candidates;
};

TEST_F(FaqWindowTest, StandsCentredWithBothFilesReadAndAnEmptyList)
{
    EXPECT_EQ(X, window.x);
    EXPECT_EQ(Y, window.y);
    EXPECT_EQ(21u, window.book.entries.size()) << "FAQ_MAIN.txt, then FAQ_SUB.txt";
    EXPECT_EQ("repair?", window.book.entries[20].question);
    const auto drawn = Draw();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ("Faq_b", drawn[0].name);
    EXPECT_EQ(float(X), drawn[0].x);
    EXPECT_EQ(float(Y), drawn[0].y);
    EXPECT_TRUE(Column(161, 12).empty());
}

TEST_F(FaqWindowTest, TypingAndEnterListRowsAndAClickShowsTheWrappedAnswer)
{
    Click(X + 100, Y + 70);   // the search box
    EXPECT_EQ(1, window.searchActive);
    EXPECT_EQ(1, textEntry);
    Type("fuel");
    EXPECT_EQ(3, imeOwner);
    EXPECT_STREQ("fuel", window.searchText);
    const auto typed = Draw();
    const chattest::Drawn* line = canvas.Find("fuel_", true);
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(float(X + 28), line->x);
    EXPECT_EQ(float(Y + 60), line->y);
    // The box has been drawn once while typing, hence one entry. Another Draw before this check,
    // such as the one inside Column, could add more.
    ASSERT_EQ(1u, candidates.size());
    EXPECT_EQ(std::make_pair(X + 28, Y + 45), candidates[0]);

    EXPECT_EQ(CUiWindow::kConsumed, Send(kKeyDown, 0x0D));
    EXPECT_EQ(0, window.searchActive);
    EXPECT_EQ(0, textEntry);
    EXPECT_STREQ("", window.searchText);
    EXPECT_EQ("", edit) << "the chat input is cleared";
    EXPECT_EQ(20u, window.rows.size());
    const std::vector<std::string> rows = Column(161, 12);
    ASSERT_EQ(12u, rows.size()) << "twelve rows at (219, 161 + 17r)";
    EXPECT_EQ("[Q0] fuel question 0", rows[0]);
    EXPECT_EQ("[Q11] fuel question 11", rows[11]);

    Click(X + 100, Y + 121 + 17 * 2);   // row 2
    EXPECT_EQ(2, window.selectedRow);
    const std::vector<std::string> answer = Column(383, 8);
    ASSERT_EQ(2u, answer.size());
    // The 96-byte answer wraps by a limit of 59: the first line takes exactly 59 bytes with its
    // trailing blank, the second the other 37.
    EXPECT_EQ("Answer 2. Buy fuel at the depot and fly on. Then come back ", answer[0]);
    EXPECT_EQ("for more fuel when it runs low again.", answer[1]);
    const auto drawn = Draw();
    const chattest::Drawn* highlight = canvas.Find("Faq_HL");
    ASSERT_NE(nullptr, highlight);
    EXPECT_EQ(float(Y + 119 + 34), highlight->y);
    const chattest::Drawn* selected = canvas.Find("[Q2] fuel question 2", true);
    ASSERT_NE(nullptr, selected);
    EXPECT_EQ(0x010101u, selected->colour);
    EXPECT_EQ(0xDEDEDEu, canvas.Find("[Q1] fuel question 1", true)->colour);
}

TEST_F(FaqWindowTest, TheWheelScrollsTheAreaItIsOverAndASearchBoxClickKeepsTheListPlace)
{
    Click(X + 100, Y + 70);
    Type("fuel");
    Send(kKeyDown, 0x0D);
    cursorX = X + 100, cursorY = Y + 200;
    // The wheel step sits in the high half of wParam: -120, one notch down, becomes 0xFF880000.
    // The message is sent without a point, so the area to scroll follows from cursorX and cursorY.
    EXPECT_EQ(CUiWindow::kConsumed, Send(kWheel, uintptr_t(uint32_t(-120) << 16)));
    EXPECT_EQ(1, window.listBar.position);
    EXPECT_EQ("[Q1] fuel question 1", Column(161, 1).at(0));

    // A click below the list's rows at the new place selects the row it shows.
    Click(X + 100, Y + 121);
    EXPECT_EQ(1, window.selectedRow);
    cursorY = Y + 400;
    Send(kWheel, uintptr_t(uint32_t(-120) << 16));
    EXPECT_EQ(0, window.answerBar.position) << "a two-line answer has nothing to scroll";

    // Search-box click with text: the list keeps its place; Enter starts at the top.
    Click(X + 100, Y + 70);
    Type("fuel quest");
    // With text in the box the click itself searches. It drops the selection and the answer but
    // not the scroll position; the new list has 20 rows too, so position 1 is still within it.
    Click(X + 100, Y + 70);
    EXPECT_EQ(20u, window.rows.size());
    EXPECT_EQ(1, window.listBar.position);
    EXPECT_EQ(1, window.searchActive) << "the box click keeps typing on";
    EXPECT_EQ(-1, window.selectedRow);
    EXPECT_TRUE(window.answerLines.empty());
    Type("fuel");
    Send(kKeyDown, 0x0D);
    EXPECT_EQ(0, window.listBar.position);
}

TEST_F(FaqWindowTest, NoMatchShowsTheRedRowAndClicksBelowAShortListShowNothing)
{
    Click(X + 100, Y + 70);
    Type("nothing");
    Send(kKeyDown, 0x0D);
    EXPECT_EQ(std::vector<std::string>{"\\r No results found.!"}, Column(161, 12));
    Click(X + 100, Y + 121);
    EXPECT_EQ(0, window.selectedRow);
    EXPECT_TRUE(window.answerLines.empty());
    // A list of one row has no row 5, so the click drops the selection instead of leaving it at 0.
    Click(X + 100, Y + 121 + 17 * 5);
    EXPECT_EQ(-1, window.selectedRow);
    EXPECT_TRUE(Column(383, 8).empty());
}

TEST_F(FaqWindowTest, TheButtonSearchesOnlyOnAReleaseAfterAPressThere)
{
    Click(X + 100, Y + 70);
    Type("repair");
    Send(kUp, 0, At(X + 370, Y + 65));
    EXPECT_TRUE(window.rows.empty()) << "a release without a press does nothing";
    EXPECT_EQ(CUiWindow::kConsumed, Send(kMove, 0, At(X + 370, Y + 65)));
    EXPECT_EQ(CFaqWindow::kButtonHover, window.buttonState);
    Send(kDown, 0, At(X + 370, Y + 65));
    EXPECT_EQ(CFaqWindow::kButtonPressed, window.buttonState);
    EXPECT_STREQ("repair", window.searchText) << "text typed before the press stays";
    Draw();
    const chattest::Drawn* pressed = canvas.Find("Faq_df2");
    ASSERT_NE(nullptr, pressed);
    EXPECT_EQ(float(X + 353), pressed->x);
    // A small move while the button is held does not undo the press; the release, still on the
    // button, runs the search.
    Send(kMove, 0, At(X + 371, Y + 66));
    EXPECT_EQ(CUiWindow::kConsumed, Send(kUp, 0, At(X + 371, Y + 66)));
    ASSERT_EQ(1u, window.rows.size());
    EXPECT_STREQ("[Q0] repair?", window.rows[0].text);
    EXPECT_EQ(CFaqWindow::kButtonNormal, window.buttonState);
    EXPECT_EQ(CUiWindow::kPassed, Send(kMove, 0, At(10, 10)));
}

TEST_F(FaqWindowTest, TheTitleBarDragsTheWindowWithItsBars)
{
    // The window moves by the pointer's path: 80 - 50 = 30 across and 30 - 10 = 20 down.
    Send(kDown, 0, At(X + 50, Y + 10));
    Send(kMove, 0, At(X + 80, Y + 30));
    Send(kUp, 0, At(X + 80, Y + 30));
    EXPECT_EQ(X + 30, window.x);
    EXPECT_EQ(Y + 20, window.y);
    EXPECT_EQ(X + 30 + 394, window.listBar.x);
    EXPECT_EQ(Y + 20 + 337, window.answerBar.y);
    Send(kMove, 0, At(X + 200, Y + 200));
    EXPECT_EQ(X + 30, window.x) << "the drag ended with the release";
}

TEST_F(FaqWindowTest, EscapeAndTheCloseButtonHideAndEndTyping)
{
    // textEntryAfter is the text-entry flag expected once the window is hidden. The chat line
    // needs the same flag, so Escape leaves it at 1 while the chat line types.
    struct Case { const char* name; bool escape; int chatTyping; int textEntryAfter; };
    const Case cases[] = {
        {"Escape", true, 0, 0}, {"Escape while the chat line types", true, 1, 1}, {"close button", false, 0, 0},
    };
    for (const Case& c : cases) {
        shown = 1;
        chatTyping = c.chatTyping;
        Click(X + 100, Y + 70);
        Type("re");
        // Forgets what the click into the search box may have recorded, so only the hiding step
        // counts: the close button reports type 10, Escape nothing.
        fronts.clear();
        if (c.escape)
            EXPECT_EQ(CUiWindow::kConsumed, Send(kKeyDown, 0x1B)) << c.name;
        else
            EXPECT_EQ(CUiWindow::kConsumed, Send(kDown, 0, At(X + 405, Y + 12))) << c.name;
        EXPECT_EQ(0, shown) << c.name;
        EXPECT_EQ(c.textEntryAfter, textEntry) << c.name;
        EXPECT_EQ(0, window.searchActive) << c.name;
        EXPECT_STREQ("", window.searchText) << c.name;
        EXPECT_EQ("", edit) << c.name;
        EXPECT_EQ(c.escape ? std::vector<int>{} : std::vector<int>{10}, fronts) << c.name;
    }
    // Hidden, a click passes on and clears the chat input and the text-entry flag.
    textEntry = 1;
    EXPECT_EQ(CUiWindow::kPassed, Send(kDown, 0, At(X + 100, Y + 200)));
    EXPECT_EQ(0, textEntry);
}

TEST_F(FaqWindowTest, AQuoteFirstBringsTheWhisperPartnerAndTheTextStopsAt58Bytes)
{
    partner = "Wingman";
    Click(X + 100, Y + 70);
    Type("\"");
    // The single quote mark grows to the mark, the name and a blank, 9 bytes, in the box and,
    // through setEditText, in the edit line.
    EXPECT_STREQ("\"Wingman ", window.searchText);
    EXPECT_EQ("\"Wingman ", edit);
    // The window takes its text from what editMessage returns, so emptying edit makes the next
    // typing start afresh.
    edit.clear();
    Type(std::string(70, 'k'));
    EXPECT_EQ(58u, std::string(window.searchText).size());
    // The fixture's editMessage has no limit of its own, so the window has to write the shortened
    // text back; the characters past the 58th are still consumed.
    EXPECT_EQ(58u, edit.size());
    EXPECT_EQ(CUiWindow::kPassed, Send(kKeyDown, 'K')) << "other keys pass on";
}

} // namespace faqwin
