// The tutorial's places on screen: pages, titles and buttons at any screen size, the
// countdown's big digits and the highlight outlines around the HUD.
#include "frontend/TutorialButtons.h"
#include "frontend/TutorialLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// The four sizes pin each place as a formula of width and height, so a changed offset or a changed
// rounding shows up in at least one row. The three buttons share one y, which is why the table
// holds a single buttonY for them.
TEST(TutorialLayout, PlacesFollowTheScreenSize)
{
    // The rows fit pictureX = (w - 496) / 2 and pictureY = h / 3 - 59, with the title at +77, -7
    // from the picture and the buttons at +167, +217 and +266, 119 below its top. For 1023 x 767
    // that gives 527 / 2 = 263 and 255 - 59 = 196, so both divisions drop the remainder before the
    // offsets are added.
    const struct {
        int w, h;
        int pictureX, pictureY, titleX, titleY, startX, nextX, skipX, buttonY, keyY, mouseX, mouseY;
    } cases[] = {
        {800, 600, 152, 141, 229, 134, 319, 369, 418, 260, 530, 700, 515},
        {1024, 768, 264, 197, 341, 190, 431, 481, 530, 316, 698, 924, 683},
        // Odd sizes round down in integer arithmetic.
        {1023, 767, 263, 196, 340, 189, 430, 480, 529, 315, 697, 923, 682},
        // A screen narrower than a page puts it partly off the left edge, not wrapped.
        {320, 240, -88, 21, -11, 14, 79, 129, 178, 140, 170, 220, 155},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const TutorialLayout l = TutorialLayout::For(c.w, c.h);
        EXPECT_EQ(l.pictureX, c.pictureX);
        EXPECT_EQ(l.pictureY, c.pictureY);
        EXPECT_EQ(l.titleX, c.titleX);
        EXPECT_EQ(l.titleY, c.titleY);
        EXPECT_EQ(l.startX, c.startX);
        EXPECT_EQ(l.nextX, c.nextX);
        EXPECT_EQ(l.skipX, c.skipX);
        EXPECT_EQ(l.startY, c.buttonY);
        EXPECT_EQ(l.nextY, c.buttonY);
        EXPECT_EQ(l.skipY, c.buttonY);
        // The key hint keeps the same distance from the left edge at every tested size, and its y
        // is h - 70. The mouse hint hangs on the opposite corner, at w - 100 and h - 85.
        EXPECT_EQ(l.keyX, 100);
        EXPECT_EQ(l.keyY, c.keyY);
        EXPECT_EQ(l.mouseX, c.mouseX);
        EXPECT_EQ(l.mouseY, c.mouseY);
    }
}

// The digits are laid out from the fixed decimal point outwards: units at 361, then 34 to the left
// for each higher digit, and the tenths after the "CL" picture at 406. A shorter number therefore
// leaves the other digits where they were.
TEST(TutorialLayout, CountdownDigits)
{
    struct Shown {
        std::string picture;
        int x;
    };
    // Tenths are cut off, not rounded: 9.95 shows 9.9, and 0.05 still shows 0.0 because it is
    // above zero. Zero itself, negative values and NaN show nothing. The tens digit appears only
    // from 10 on, so 3.0 has no leading zero.
    const struct {
        float countdown;
        std::vector<Shown> shown;
    } cases[] = {
        {12.3f, {{"1", 327}, {"2", 361}, {"CL", 395}, {"3", 406}}},
        {9.95f, {{"9", 361}, {"CL", 395}, {"9", 406}}},
        {0.05f, {{"0", 361}, {"CL", 395}, {"0", 406}}},
        {3.0f, {{"3", 361}, {"CL", 395}, {"0", 406}}},
        {40.0f, {{"4", 327}, {"0", 361}, {"CL", 395}, {"0", 406}}},
        {123.4f, {{"1", 293}, {"2", 327}, {"3", 361}, {"CL", 395}, {"4", 406}}},
        {0.0f, {}},
        {-0.5f, {}},
        {std::nanf(""), {}},
        // Beyond what four digits hold: nothing, rather than a digit past "9".
        {1000.0f, {}},
    };
    const TutorialLayout l = TutorialLayout::For(800, 600);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.countdown);
        // The longest row fills five entries, three whole digits, the point and the tenths, so six
        // are enough for the values used here.
        TutorialDigit digits[6];
        const int n = LayOutCountdown(c.countdown, 800, l.pictureY, digits);
        // This has to stop the test on a mismatch, since the loop below indexes c.shown by n. A
        // negative n would turn into a huge size_t and fail here as well.
        ASSERT_EQ(size_t(n), c.shown.size());
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(digits[i].picture, c.shown[size_t(i)].picture) << i;
            EXPECT_EQ(digits[i].x, c.shown[size_t(i)].x) << i;
            // The y follows the page picture, 141 - 85 = 56 at this height, and is the same for
            // the digits and the point.
            EXPECT_EQ(digits[i].y, 56) << i;
        }
    }
}

TEST(TutorialLayout, HighlightOutlines)
{
    // Entries 0 to 2 take their y from the argument 400 and entries 3 to 5 from 410, with the same
    // offsets -28, +48 and -74: wep1 gets 372 and wep2 382. The two arguments differ so that
    // mixing them up fails. Entry 6 is the point 300, 200 less 32 on both axes.
    const struct {
        uint32_t index;
        const char* picture;
        int x, y;
    } cases[] = {
        {0, "wep1", 0, 372},     {1, "bull1", 0, 448},      {2, "heat_1st", 0, 326}, {3, "wep2", 572, 382},
        {4, "bull2", 628, 458},  {5, "heat_2nd", 460, 336}, {6, "mont", 268, 168},   {7, "rader", 589, 48},
        {8, "shield", 76, 21},   {9, "energy", 9, 21},      {10, "boo", 0, 13},      {11, "fuelind", 0, 0},
        {16, "sp", 103, 5},
    };
    for (const auto& c : cases) {
        TutorialHighlightPlace place{};
        ASSERT_TRUE(PlaceHighlight(c.index, 800, 400, 410, 300, 200, &place)) << c.index;
        EXPECT_STREQ(place.picture, c.picture);
        EXPECT_EQ(place.x, c.x) << c.picture;
        EXPECT_EQ(place.y, c.y) << c.picture;
    }
    // Outlines with pictures but no place, and indices past the table.
    for (uint32_t index : {12u, 13u, 14u, 15u, 17u, 0xFFFFFFFFu}) {
        TutorialHighlightPlace place{};
        // The return value alone tells a caller that there is nothing to draw; the contents of
        // place are not checked in this case.
        EXPECT_FALSE(PlaceHighlight(index, 800, 400, 410, 300, 200, &place)) << index;
    }
}

TEST(TutorialLayout, TitlesByLesson)
{
    // The index is the lesson number. Lessons 1 and 3 share a title picture, as do 2 and 4, and
    // lesson 0 has none.
    const char* const expected[] = {nullptr,  "lsn_01",    "lsn_02",    "lsn_01",    "lsn_02", "lsn_03",
                                    "lsn_4_1_6", "lsn_4_2_6", "lsn_5_1_6", "lsn_05", "lsn_06"};
    for (uint32_t lesson = 0; lesson <= 10; ++lesson) {
        const char* title = TutorialTitlePicture(lesson);
        if (expected[lesson] == nullptr)
            EXPECT_EQ(title, nullptr);
        else
            EXPECT_STREQ(title, expected[lesson]) << lesson;
    }
    // One past the last lesson must give null, not a read beyond the table.
    EXPECT_EQ(TutorialTitlePicture(11), nullptr);
}

// The press-then-release rule, as sequences of pointer events on the 800 x 600 layout.
TEST(TutorialButtons, ActOnlyWhenPressedAndReleasedOnThem)
{
    enum Kind { Move, Down, Up };
    struct Event {
        Kind kind;
        int x, y;
    };
    const TutorialLayout l = TutorialLayout::For(800, 600);
    // The buttons overlap: start spans 319 to 381 while next begins at 369. The points are picked
    // away from the shared strips, 324 for start and 458 for skip, so one event concerns one
    // button.
    const int sx = l.startX + 5, sy = l.startY + 5;   // on start only
    const int kx = l.skipX + 40, ky = l.skipY + 5;    // on skip only
    const struct {
        const char* name;
        std::vector<Event> events;
        uint32_t startState, skipState;   // after the last event
        bool startActs, skipActs;         // on the last event (a release)
    } cases[] = {
        {"press and release on start", {{Move, sx, sy}, {Down, sx, sy}, {Up, sx, sy}}, 2, 0, true, false},
        {"press elsewhere, release on start", {{Down, 10, 10}, {Move, sx, sy}, {Up, sx, sy}}, 1, 0, false, false},
        {"press on start, release outside", {{Down, sx, sy}, {Move, 10, 10}, {Up, 10, 10}}, 0, 0, false, false},
        {"press on start, release on skip", {{Down, sx, sy}, {Move, kx, ky}, {Up, kx, ky}}, 0, 1, false, false},
        {"press and release on skip", {{Down, kx, ky}, {Up, kx, ky}}, 0, 2, false, true},
        // The edges belong to the button.
        {"corner edges", {{Down, l.startX, l.startY}, {Up, l.startX + 62, l.startY + 36}}, 2, 0, true, false},
        {"one past the edge", {{Down, l.startX - 1, l.startY}, {Up, l.startX - 1, l.startY}}, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TutorialButtons b;
        for (const Event& e : c.events) {
            if (e.kind == Move)
                b.OnMove(l, e.x, e.y);
            else if (e.kind == Down)
                b.OnLeftDown(l, e.x, e.y);
            else
                b.OnLeftUp(l, e.x, e.y);
        }
        // States are 0 for plain, 1 for hover and 2 for pressed. After a release on the pressed
        // button the state is still 2, which is what separates a real click from a release that
        // merely ends on the button, state 1.
        EXPECT_EQ(b.state[kTutorialStart], c.startState);
        EXPECT_EQ(b.state[kTutorialSkip], c.skipState);
        EXPECT_EQ(b.Acts(kTutorialStart), c.startActs);
        EXPECT_EQ(b.Acts(kTutorialSkip), c.skipActs);
        // Acts is read before EndPress, while the press is still remembered. Without EndPress the
        // following move over start would count as a held press and show 2 again.
        b.EndPress();
        b.OnMove(l, sx, sy);
        EXPECT_EQ(b.state[kTutorialStart], 1u) << "a later move shows hover, not pressed";
    }
}

TEST(TutorialButtons, MoveShowsHoverAndHeldPress)
{
    const TutorialLayout l = TutorialLayout::For(800, 600);
    TutorialButtons b;
    b.OnMove(l, l.nextX + 1, l.nextY + 1);
    EXPECT_EQ(b.state[kTutorialNext], 1u);
    b.OnLeftDown(l, l.nextX + 1, l.nextY + 1);
    EXPECT_EQ(b.state[kTutorialNext], 2u);
    EXPECT_EQ(b.pressed[kTutorialNext], 1u);
    b.OnMove(l, 0, 0);
    // Leaving the button changes only what is drawn. The press stays remembered, so coming back
    // gives 2 and not the hover state 1.
    EXPECT_EQ(b.state[kTutorialNext], 0u);
    // Back over it with the button still held: the pressed picture again.
    b.OnMove(l, l.nextX + 1, l.nextY + 1);
    EXPECT_EQ(b.state[kTutorialNext], 2u);
    // Reset drops the picture and the remembered press together; a press left behind would make
    // the next move over the button show it pressed.
    b.Reset();
    EXPECT_EQ(b.state[kTutorialNext], 0u);
    EXPECT_EQ(b.pressed[kTutorialNext], 0u);
}
