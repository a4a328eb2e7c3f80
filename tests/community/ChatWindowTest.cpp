// The chat window: filing by kind and flags, the notice and influence texts, whisper
// routing, z order, resize, wheel, thumb, the T key and what the compact and framed views
// draw where.
#include "tests/community/ChatTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using chattest::ChatFixture;
using chattest::Drawn;

namespace {

int Filed(const CChatWindow& chat)
{
    return chat.buffer.Count();
}

const char* Newest(const CChatWindow& chat)
{
    return chat.buffer.TextAt(chat.buffer.ViewIndex());
}

} // namespace

TEST(ChatFiling, KindsOutsideTheTableAreDroppedAndEachKindFollowsItsRule)
{
    ChatFixture f;
    CChatWindow& chat = f.chat;
    chat.AddLine(-1, "minus one", 0xFFFFFF, nullptr, 0);
    chat.AddLine(12, "twelve", 0xFFFFFF, nullptr, 0);
    EXPECT_EQ(0, Filed(chat));

    // All flags off: region, cash and whisper lines are filed anyway.
    for (int& flag : chat.kindFlags)
        flag = 0;
    chat.AddLine(CChatWindow::kRegion, "region", 1, nullptr, 0);
    chat.AddLine(CChatWindow::kCash, "cash", 2, nullptr, 0);
    f.Whisper("Wingman", "hi");
    EXPECT_EQ(3, Filed(chat));
    for (int kind : {0, 1, 2, 3, 4, 8, 11})
        chat.AddLine(kind, "flagged off", 3, nullptr, 0);
    EXPECT_EQ(3, Filed(chat));

    // Voice errors follow the system flag but always restart the fade.
    chat.lineTimers[0] = -5.0f;
    chat.AddLine(CChatWindow::kVoiceError, "voice", 0x0000FF, nullptr, 0);
    EXPECT_EQ(3, Filed(chat));
    EXPECT_FLOAT_EQ(10.0f, chat.lineTimers[0]);
    EXPECT_FLOAT_EQ(-5.0f, chat.lineTimers[1]);
    chat.kindFlags[0] = 1;
    chat.AddLine(CChatWindow::kVoiceError, "voice", 0x0000FF, nullptr, 0);
    EXPECT_EQ(4, Filed(chat));

    // Help texts never become chat lines, whatever the flag.
    chat.kindFlags[10] = 1;
    chat.AddLine(CChatWindow::kHelp, "[Help] press F1", 0x00FFA8, nullptr, 0);
    EXPECT_EQ(4, Filed(chat));
    EXPECT_EQ(1, chat.helpShown);
    EXPECT_STREQ("[Help] press F1", chat.notice);

    // With the flags on, the other kinds are filed.
    for (int& flag : chat.kindFlags)
        flag = 1;
    for (int kind : {0, 1, 2, 3, 4})
        chat.AddLine(kind, "on", 5, nullptr, 0);
    EXPECT_EQ(9, Filed(chat));
    // Every printed line is kept as printed, dropped kinds too.
    EXPECT_EQ(20u, chat.lines.size());
}

TEST(ChatFiling, TheRecordOfPrintedLinesStaysBoundedAndKeepsTheNewest)
{
    ChatFixture f;
    CChatWindow& chat = f.chat;
    // A long session prints far more lines than any view shows.
    const int printed = static_cast<int>(CChatWindow::kRecordedLines) * 5 + 7;
    for (int i = 0; i < printed; ++i)
        chat.AddLine(0, std::to_string(i).c_str(), 5, nullptr, 0);
    EXPECT_LT(chat.lines.size(), 2 * CChatWindow::kRecordedLines);
    EXPECT_GE(chat.lines.size(), CChatWindow::kRecordedLines);
    EXPECT_EQ(std::to_string(printed - 1), chat.lines.back().text);
    // The kept lines are the newest ones, still in printed order.
    const int first = printed - static_cast<int>(chat.lines.size());
    for (size_t i = 0; i < chat.lines.size(); ++i)
        ASSERT_EQ(std::to_string(first + static_cast<int>(i)), chat.lines[i].text);
}

TEST(ChatFiling, NoticeAndInfluenceAreCutAt84BytesButTheChatLineKeepsAll)
{
    ChatFixture f;
    CChatWindow& chat = f.chat;
    const std::string longText(120, 'n');
    chat.AddLine(CChatWindow::kNotice, longText.c_str(), 0x00FFA8, nullptr, 0);
    EXPECT_EQ(std::string(84, 'n'), chat.notice);
    EXPECT_EQ(longText, Newest(chat));
    EXPECT_FLOAT_EQ(20.0f, chat.noticeTimer);
    // A notice moves the timers twice: it is filed and restarts the fade once more.
    EXPECT_FLOAT_EQ(10.0f, chat.lineTimers[0]);
    EXPECT_FLOAT_EQ(10.0f, chat.lineTimers[1]);
    EXPECT_EQ(0, chat.helpShown);

    const std::string influence(100, 'i');
    chat.AddLine(CChatWindow::kInfluence, influence.c_str(), 0xFFFF00, nullptr, 0);
    EXPECT_EQ(std::string(84, 'i'), chat.influence);
    EXPECT_FLOAT_EQ(20.0f, chat.influenceTimer);

    const std::string help(1500, 'h');
    chat.AddLine(CChatWindow::kHelp, help.c_str(), 0x00FFA8, nullptr, 0);
    EXPECT_EQ(std::string(1023, 'h'), chat.notice) << "help fills the notice up to its 1024 bytes";
}

TEST(ChatFiling, TheThumbFollowsEachLineUnlessItIsDragged)
{
    ChatFixture f;
    CChatWindow& chat = f.chat;
    chat.AddLine(0, "one", 0, nullptr, 0);
    EXPECT_EQ(82, chat.thumb) << "few lines: the thumb at the track end (h - 38)";
    for (int i = 0; i < 20; ++i)
        chat.AddLine(0, "more", 0, nullptr, 0);
    EXPECT_EQ(chat.buffer.ThumbOffset(64, 6) + 18, chat.thumb);
    for (int i = 0; i < 10; ++i)
        chat.buffer.ScrollOlder();
    chat.AddLine(0, "again", 0, nullptr, 0);
    // 22 lines, the view 11 lines from the oldest... 64 / 22 x 12 = 34.9 -> 34.
    EXPECT_EQ(18 + 34, chat.thumb);
    chat.thumbDragging = 1;
    chat.AddLine(0, "while dragging", 0, nullptr, 0);
    EXPECT_EQ(18 + 34, chat.thumb);
}

TEST(ChatWhispers, RoutingByPartnerOwnEchoRejectsAndTheOpenWhisperFlag)
{
    ChatFixture f;
    CChatWindow& chat = f.chat;
    // The player's own echo makes no window.
    chat.AddLine(CChatWindow::kWhisper, "\"[Vega] hello", 0xDC92DC, "Wingman", "Vega");
    EXPECT_TRUE(chat.whisperWindows.empty());
    EXPECT_EQ(1, Filed(chat));

    f.Whisper("Wingman", "copy");
    ASSERT_EQ(1u, chat.whisperWindows.size());
    CWhisperWindow& wingman = *chat.whisperWindows[0];
    EXPECT_STREQ("Wingman", wingman.partnerName);
    EXPECT_EQ(0, wingman.zKey);
    EXPECT_EQ(0, wingman.open);
    EXPECT_EQ(1, wingman.lines.Count());

    // Now the echo finds the window (the partner's name in any case).
    chat.AddLine(CChatWindow::kWhisper, "\"[Vega] again", 0xDC92DC, "WINGMAN", "Vega");
    EXPECT_EQ(2, wingman.lines.Count());
    // A sender in another case shares the window.
    f.Whisper("wingMAN", "third");
    EXPECT_EQ(1u, chat.whisperWindows.size());
    EXPECT_EQ(3, wingman.lines.Count());

    // A rejected sender: no window, still filed.
    f.rejected = {"pest"};
    const int before = Filed(chat);
    f.Whisper("PEST", "spam");
    EXPECT_EQ(1u, chat.whisperWindows.size());
    EXPECT_EQ(before + 1, Filed(chat));

    // A new window's z key is the list's length; the friend page's flag opens it.
    f.openWhisperFlag = true;
    f.Whisper("Rigel", "hey");
    ASSERT_EQ(2u, chat.whisperWindows.size());
    CWhisperWindow& rigel = *chat.whisperWindows[1];
    EXPECT_STREQ("Rigel", rigel.partnerName);
    EXPECT_EQ(1, rigel.zKey);
    EXPECT_EQ(1, rigel.open);
    EXPECT_EQ(1, rigel.focus);
    EXPECT_EQ(1, rigel.barPressed);
    EXPECT_FALSE(f.openWhisperFlag) << "the flag is used up";
    f.Whisper("Deneb", "yo");
    EXPECT_EQ(0, chat.whisperWindows[2]->open);

    // Missing names file the line but route nowhere.
    chat.AddLine(CChatWindow::kWhisper, "no sender", 0xDC92DC, "Vega", 0);
    EXPECT_EQ(3u, chat.whisperWindows.size());
}

TEST(ChatWhispers, FrontRequestsRenumberTheZKeysAndTheFrontIsDrawnLast)
{
    ChatFixture f;
    CChatWindow& chat = f.chat;
    for (const char* name : {"A1", "B2", "C3", "D4"})
        f.Whisper(name, "x");
    // The third window asks to come to the front.
    chat.whisperWindows[2]->RequestFront(1);
    EXPECT_EQ(2, chat.frontRequest);
    // A second request waits until the first is served.
    chat.whisperWindows[3]->RequestFront(1);
    EXPECT_EQ(0, chat.whisperWindows[3]->frontRequest);
    f.Frame();
    EXPECT_EQ(-1, chat.frontRequest);
    ASSERT_EQ(4u, chat.whisperWindows.size());
    EXPECT_STREQ("C3", chat.whisperWindows[0]->partnerName);
    EXPECT_STREQ("A1", chat.whisperWindows[1]->partnerName);
    EXPECT_STREQ("B2", chat.whisperWindows[2]->partnerName);
    EXPECT_STREQ("D4", chat.whisperWindows[3]->partnerName);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i, chat.whisperWindows[size_t(i)]->zKey);
    // Bars stack 22 pixels apart above the anchor; z key 0 is drawn last.
    std::vector<Drawn> names;
    for (const Drawn& d : f.canvas.drawn)
        if (d.text && d.name.size() == 2)
            names.push_back(d);
    EXPECT_EQ(CWhisperWindow::kBarStep, 22);
    // Unseen bars blink: on in the first second.
    ASSERT_EQ(4u, names.size());
    EXPECT_EQ("D4", names[0].name);
    EXPECT_EQ("C3", names[3].name);
    EXPECT_FLOAT_EQ(660 + 7, names[3].x);
    EXPECT_FLOAT_EQ(537 + 5, names[3].y);
    EXPECT_FLOAT_EQ(537 - 22 * 3 + 5, names[0].y);
    // The front window (z key 0) asking again does nothing.
    chat.whisperWindows[0]->RequestFront(1);
    EXPECT_EQ(-1, chat.frontRequest);
}

TEST(ChatWhispers, TheTwentyFirstPartnerReplacesTheMinimisedWindowWithTheOldestLine)
{
    ChatFixture f;
    CChatWindow& chat = f.chat;
    for (int i = 0; i < 20; ++i)
        f.Whisper("P" + std::to_string(i), "x");
    ASSERT_EQ(20u, chat.whisperWindows.size());
    // P0 speaks again; P1 has the oldest line now. P2 is open and never replaced.
    f.Whisper("P0", "again");
    chat.whisperWindows[2]->open = 1;
    f.Whisper("New", "hello");
    ASSERT_EQ(20u, chat.whisperWindows.size());
    bool hasP1 = false, hasNew = false, hasP0 = false;
    for (auto& w : chat.whisperWindows) {
        hasP1 |= std::string(w->partnerName) == "P1";
        hasNew |= std::string(w->partnerName) == "New";
        hasP0 |= std::string(w->partnerName) == "P0";
    }
    EXPECT_FALSE(hasP1);
    EXPECT_TRUE(hasNew);
    EXPECT_TRUE(hasP0);

    // With every window open no window is made and the line is only filed.
    for (auto& w : chat.whisperWindows)
        w->open = 1;
    const int filed = Filed(chat);
    f.Whisper("Late", "hello");
    EXPECT_EQ(20u, chat.whisperWindows.size());
    EXPECT_EQ(filed + 1, Filed(chat));
}

TEST(ChatWindowFrame, TheTKeyTogglesOnlyForItsExactKeyWhenNotTyping)
{
    ChatFixture f;
    CChatWindow& chat = f.chat;
    EXPECT_EQ(1, f.Key('T', 0x40140001)) << "auto-repeat does not toggle";
    EXPECT_EQ(0, chat.framed);
    EXPECT_EQ(2, f.Key('T', 0x140001));
    EXPECT_EQ(1, chat.framed);
    EXPECT_EQ(2, chat.frameToggleState);
    f.textInput = 1;
    EXPECT_EQ(1, f.Key('T', 0x140001));
    EXPECT_EQ(1, chat.framed);
    f.textInput = 0;
    chat.inputActive = 1;
    EXPECT_EQ(1, f.Key('T', 0x140001));
    chat.inputActive = 0;
    f.interfaceShown = 0;
    EXPECT_EQ(1, f.Key('T', 0x140001));
    f.interfaceShown = 1;
    for (int i = 0; i < 30; ++i)
        chat.AddLine(0, "l", 0, nullptr, 0);
    chat.buffer.ScrollOlder();
    EXPECT_EQ(2, f.Key('T', 0x140001));
    EXPECT_EQ(0, chat.framed);
    EXPECT_EQ(1, chat.collapseState);
    EXPECT_EQ(1, chat.collapseUsed);
    EXPECT_EQ(82, chat.thumb);
    EXPECT_EQ(chat.buffer.WriteIndex() - 1, chat.buffer.ViewIndex()) << "back to the newest line";
}

TEST(ChatWindowFrame, TheGripResizesWithinTheScreenLimits)
{
    ChatFixture f;
    CChatWindow& chat = f.chat;
    chat.framed = 1;
    // Top at 600 - 120 - 44 = 436; the grip is (353, 371) x (436, 454).
    f.Move(360, 440);
    EXPECT_EQ(7, f.cursor);
    EXPECT_EQ(2, f.Press(360, 440));
    EXPECT_EQ(1, chat.resizing);
    // A move inside the grip changes nothing; outside it the window follows.
    f.Move(362, 440);
    EXPECT_EQ(353, chat.width);
    f.Move(900, 100);
    EXPECT_EQ(533, chat.width) << "two thirds of 800";
    EXPECT_EQ(300, chat.height) << "half of 600";
    EXPECT_EQ(0, f.cursor);
    f.Move(-500, 2000);
    EXPECT_EQ(253, chat.width);
    EXPECT_EQ(120, chat.height);
    f.Release(0, 0);
    EXPECT_EQ(0, chat.resizing);
    f.Move(100, 100);
    EXPECT_EQ(253, chat.width);
}

TEST(ChatWindowFrame, TheWheelScrollsOnlyTheFramedWindowUnderThePointer)
{
    ChatFixture f;
    CChatWindow& chat = f.chat;
    for (int i = 0; i < 40; ++i)
        chat.AddLine(0, ("l" + std::to_string(i)).c_str(), 0, nullptr, 0);
    const int newest = chat.buffer.ViewIndex();
    f.cursorX = 100;
    f.cursorY = 500;
    EXPECT_EQ(1, chat.WndProc(0x020A, 120u << 16, 0)) << "compact: no scrolling";
    EXPECT_EQ(newest, chat.buffer.ViewIndex());
    chat.framed = 1;
    EXPECT_EQ(2, chat.WndProc(0x020A, 120u << 16, 0));
    EXPECT_EQ(CChatLineBuffer::Older(newest), chat.buffer.ViewIndex());
    EXPECT_EQ(chat.ThumbForView(), chat.thumb);
    EXPECT_EQ(2, chat.WndProc(0x020A, uintptr_t(uint32_t(-120) << 16), 0));
    EXPECT_EQ(newest, chat.buffer.ViewIndex());
    f.cursorY = 200;   // above the window
    EXPECT_EQ(1, chat.WndProc(0x020A, 120u << 16, 0));
    EXPECT_EQ(newest, chat.buffer.ViewIndex());
}

TEST(ChatWindowDraw, CompactLinesFadeAfterTenSecondsUnlessThePlayerTypes)
{
    ChatFixture f;
    CChatWindow& chat = f.chat;
    chat.AddLine(0, "first", 0x112233, nullptr, 0);
    chat.AddLine(7, "second", 0x445566, nullptr, 0);
    f.Frame(0.5f);
    const Drawn* second = f.canvas.Find("second", true);
    const Drawn* first = f.canvas.Find("first", true);
    ASSERT_NE(nullptr, second);
    ASSERT_NE(nullptr, first);
    EXPECT_FLOAT_EQ(5, second->x);
    EXPECT_FLOAT_EQ(545, second->y);
    EXPECT_FLOAT_EQ(530, first->y);
    EXPECT_EQ(0x445566u, second->colour);
    // The bar is drawn at the bottom.
    ASSERT_NE(nullptr, f.canvas.Find("c_nbar"));
    EXPECT_FLOAT_EQ(573, f.canvas.Find("c_nbar")->y);
    EXPECT_NE(nullptr, f.canvas.Find("lang_1"));
    EXPECT_NE(nullptr, f.canvas.Find("c_npop0"));
    EXPECT_NE(nullptr, f.canvas.Find("c_nme0"));

    // Typing freezes the fade.
    chat.inputActive = 1;
    f.Frame(30.0f);
    EXPECT_NE(nullptr, f.canvas.Find("second", true));
    ASSERT_NE(nullptr, f.canvas.Find("_", true));
    EXPECT_FLOAT_EQ(31, f.canvas.Find("_", true)->x);
    EXPECT_FLOAT_EQ(576, f.canvas.Find("_", true)->y);
    chat.inputActive = 0;
    f.Frame(9.0f);
    EXPECT_NE(nullptr, f.canvas.Find("second", true)) << "9.5 seconds since it came";
    f.Frame(1.0f);
    EXPECT_EQ(nullptr, f.canvas.Find("second", true)) << "ten seconds have passed";
    EXPECT_EQ(nullptr, f.canvas.Find("first", true));
}

TEST(ChatWindowDraw, NoticeAndInfluenceAboveTheCompactLines)
{
    ChatFixture f;
    CChatWindow& chat = f.chat;
    chat.AddLine(8, "[Notice] Welcome to the sample server.", 0xFFA8, nullptr, 0);
    chat.AddLine(11, "influence", 0xFFFF00, nullptr, 0);
    f.Frame(0.1f);
    const Drawn* notice = nullptr;
    for (const Drawn& d : f.canvas.drawn)
        if (d.text && d.name == "[Notice] Welcome to the sample server." && d.colour == 0x00FFA8 && d.y == 440)
            notice = &d;
    ASSERT_NE(nullptr, notice) << "the notice at (5, 440)";
    EXPECT_FLOAT_EQ(5, notice->x);
    bool influenceAt425 = false;
    for (const Drawn& d : f.canvas.drawn)
        influenceAt425 |= d.text && d.name == "influence" && d.y == 425 && d.colour == 0xFFFF00;
    EXPECT_TRUE(influenceAt425);
    f.Frame(20.0f);
    for (const Drawn& d : f.canvas.drawn)
        EXPECT_FALSE(d.text && d.y == 440) << "the notice is gone after 20 s";
}

TEST(ChatWindowDraw, TheFramedWindowDrawsItsFrameRowsCollapseThumbAndTrack)
{
    ChatFixture f;
    CChatWindow& chat = f.chat;
    for (int i = 0; i < 10; ++i)
        chat.AddLine(0, ("row " + std::to_string(i)).c_str(), 0xFFFFFF, nullptr, 0);
    f.Key('T', 0x140001);
    f.Frame(0.0f);
    const Drawn* corner = f.canvas.Find("c_c00");
    ASSERT_NE(nullptr, corner);
    EXPECT_FLOAT_EQ(0, corner->x);
    EXPECT_FLOAT_EQ(436, corner->y);
    const Drawn* middle = f.canvas.Find("c_c11");
    ASSERT_NE(nullptr, middle);
    EXPECT_FLOAT_EQ(4, middle->x);
    EXPECT_FLOAT_EQ(363, middle->scaleX);
    EXPECT_FLOAT_EQ(102, middle->scaleY);
    const Drawn* collapse = f.canvas.Find("c_down00");
    ASSERT_NE(nullptr, collapse);
    EXPECT_FLOAT_EQ(344, collapse->x);
    EXPECT_FLOAT_EQ(440, collapse->y);
    ASSERT_NE(nullptr, f.canvas.Find("c_scrlb"));
    EXPECT_FLOAT_EQ(356, f.canvas.Find("c_scrlb")->x);
    ASSERT_NE(nullptr, f.canvas.Find("c_s1"));
    EXPECT_FLOAT_EQ(360, f.canvas.Find("c_s1")->x);
    EXPECT_FLOAT_EQ(463, f.canvas.Find("c_s1")->y);
    // Six rows fit (120 - 18) / 15; the newest at 541.
    const Drawn* newest = f.canvas.Find("row 9", true);
    ASSERT_NE(nullptr, newest);
    EXPECT_FLOAT_EQ(541, newest->y);
    EXPECT_FLOAT_EQ(541 - 15 * 5, f.canvas.Find("row 4", true)->y);
    EXPECT_EQ(nullptr, f.canvas.Find("row 3", true));
    // Framed lines do not fade.
    f.Frame(60.0f);
    EXPECT_NE(nullptr, f.canvas.Find("row 9", true));

    // A line wider than w - 11 = 342 pixels is split; its last piece lies lowest.
    const std::string wide(70, 'w');   // 420 pixels
    chat.AddLine(0, wide.c_str(), 0xFFFFFF, nullptr, 0);
    f.Frame(0.0f);
    const std::vector<Drawn> texts = f.canvas.Texts();
    bool lowPiece = false, highPiece = false;
    for (const Drawn& d : texts) {
        lowPiece |= d.y == 541 && d.name.size() < 70 && d.name[0] == 'w';
        highPiece |= d.y == 526 && d.name.size() < 70 && d.name[0] == 'w';
    }
    EXPECT_TRUE(lowPiece);
    EXPECT_TRUE(highPiece);

    // The collapse button closes the frame.
    EXPECT_EQ(2, f.Press(348, 445));
    EXPECT_EQ(0, chat.framed);
}

TEST(ChatWindowDraw, TheThumbDragScrollsTheView)
{
    ChatFixture f;
    CChatWindow& chat = f.chat;
    for (int i = 0; i < 50; ++i)
        chat.AddLine(0, "x", 0, nullptr, 0);
    chat.framed = 1;
    const int top = 436;
    EXPECT_EQ(82, chat.thumb);
    EXPECT_EQ(2, f.Press(358, top + chat.thumb + 5));
    EXPECT_EQ(1, chat.thumbDragging);
    f.Move(358, top + 18 + 5 - 200);
    EXPECT_EQ(18, chat.thumb);
    EXPECT_EQ(chat.buffer.OldestIndex(), chat.buffer.ViewIndex());
    f.Release(358, top);
    EXPECT_EQ(0, chat.thumbDragging);
}

TEST(ChatWindowInput, ReturnOpensTypingAndEscapeClosesIt)
{
    ChatFixture f;
    CChatWindow& chat = f.chat;
    EXPECT_EQ(1, f.Key(0x0D));
    EXPECT_EQ(1, chat.inputActive);
    EXPECT_EQ(1, f.textInput);
    f.Type("!hi");
    EXPECT_STREQ("!hi", chat.inputLine);
    EXPECT_EQ(2, f.Key(0x1B));
    EXPECT_EQ(0, chat.inputActive);
    EXPECT_EQ(0, f.textInput);
    EXPECT_STREQ("", chat.inputLine);
    EXPECT_EQ(1, f.Key(0x1B)) << "Escape while not typing passes on";
    // A click on the strip opens typing.
    EXPECT_EQ(2, f.Press(100, 585));
    f.Release(100, 585);
    EXPECT_EQ(1, chat.inputActive);
    EXPECT_EQ(41, f.sounds.back());
    chat.CancelInput();
    EXPECT_EQ(0, chat.inputActive);
    EXPECT_EQ(0, f.textInput);
}

TEST(ChatWindowInput, AKeptPrefixSurvivesAnEditorResetButNotABackspace)
{
    ChatFixture f;
    CChatWindow& chat = f.chat;
    f.Key(0x0D);
    // What the submission leaves: the prefix in the editor and the line.
    f.editor = "!";
    std::strcpy(chat.inputLine, "!");
    f.editor.clear();   // the editor was reset
    chat.WndProc(0x0051, 0, 0);   // a language change reaches the editor with no text
    EXPECT_STREQ("!", chat.inputLine);
    EXPECT_EQ("!", f.editor) << "the prefix goes back into the editor";
    f.editor.clear();
    chat.WndProc(0x0102, 8, 0);   // backspace on an empty editor
    EXPECT_STREQ("", chat.inputLine);
}

TEST(ChatWindowInput, AQuoteMarkFirstRecallsTheLastWhisperPartner)
{
    ChatFixture f;
    CChatWindow& chat = f.chat;
    f.ringPartner = "Wingman";
    f.Key(0x0D);
    f.Type("\"");
    EXPECT_STREQ("\"Wingman ", chat.inputLine);
    EXPECT_EQ("\"Wingman ", f.editor);
    f.Type("hi");
    EXPECT_STREQ("\"Wingman hi", chat.inputLine);
}
