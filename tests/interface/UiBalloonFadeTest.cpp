// Text balloons on the name-tag overlay's frame, the screen fade and the frame animation
// under Wine, read back from captured frames.
#include "core/services/GameData.h"
#include "core/services/TextTexture.h"
#include "interface/FrameAnimation.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/NameTagOverlay.h"
#include "interface/ScreenFade.h"
#include "interface/SystemMessageSink.h"
#include "interface/TextBalloon.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"
#include "tests/interface/UiArchiveTest.h"
#include "tests/interface/UiTestSupport.h"
#include "tools/databuilder/Painter.h"
#include "windows/community/ChatWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBackground = 0x204060;

// Adds a system message sink to the archive fixture, because the notice about overlong words
// travels through the interface context to the chat window.
class UiBalloonFadeTest : public UiArchiveTest
{
protected:
    void SetUp() override
    {
        UiArchiveTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so this check keeps the
        // rest from running without a device or archive.
        if (HasFatalFailure()) return;
        // The context takes the address of a pointer to the sink, not of the sink itself, so both
        // are members and live as long as the test body runs.
        sinkSlot = &sink;
        g_uiContext.messageSink = &sinkSlot;
    }

    CSystemMessageSink sink;
    CSystemMessageSink* sinkSlot = nullptr;
};

TEST_F(UiBalloonFadeTest, AFramedBalloonStandsCentredAboveItsPointOnTheNinePieces)
{
    // The balloon is never given an archive of its own; the overlay holds the frame pieces, so it
    // is made ready before the balloon draws and released after it.
    CNameTagOverlay overlay(nullptr);
    overlay.SetArchive(&ui);
    overlay.InitDeviceObjects();
    overlay.RestoreDeviceObjects();
    CTextBalloon balloon(nullptr, "north wind", 0xFFFFFF, 9, 1024, 32, 220, 1, 0);
    balloon.InitDeviceObjects();
    balloon.RestoreDeviceObjects();
    EXPECT_EQ(1, balloon.wrapped);
    EXPECT_EQ(4, balloon.fontFlags);
    // Two lines, text width 100, line height 12 as the layout would measure them.
    balloon.lines = {"north", "wind"};
    // Each line is drawn by its own text object, so the list is topped up to match the two lines
    // set by hand; the device calls below then prepare the added ones.
    while (balloon.lineTexts.size() < 2)
        balloon.lineTexts.push_back(new CTextTexture("Tahoma", 9, 4, 1, 1024, 32, 0, 0));
    balloon.InitDeviceObjects();
    balloon.RestoreDeviceObjects();
    // Fixed measurements keep the expected pixels independent of the font that is installed.
    balloon.textWidth = 100;
    balloon.lineHeight = 12;
    const std::vector<uint32_t> frame = device.Frame(kBackground, [&] { balloon.Draw(400, 300); });
    // The two sizes count differently. The width, 100 + 4, is the distance from the left edge 346
    // to the right-hand pieces at 450; the height, 2 x 12 + 8, is the whole frame, from 272 down
    // to 304.
    EXPECT_EQ(104, balloon.frameWidth);
    EXPECT_EQ(32, balloon.frameHeight);
    // The frame from (400 - 54, 300 - 28): corners unscaled, edges stretched.
    EXPECT_EQ(Blend(Texel("c_bal0", 1, 1), kBackground), PixelAt(frame, 347, 273));
    EXPECT_EQ(kBackground, PixelAt(frame, 345, 273));
    EXPECT_EQ(Blend(Texel("c_bal2", 6, 1), kBackground), PixelAt(frame, 456, 273));
    // Pixel 420 lies 74 pixels into the frame yet is compared with column 0, which works only
    // while the edge picture does not vary along its stretched direction.
    EXPECT_EQ(Blend(Texel("c_bal1", 0, 0), kBackground), PixelAt(frame, 420, 272));
    EXPECT_EQ(Blend(Texel("c_bal5", 7, 0), kBackground), PixelAt(frame, 457, 290));
    EXPECT_EQ(Blend(Texel("c_bal6", 1, 4), kBackground), PixelAt(frame, 347, 302));
    EXPECT_EQ(Blend(Texel("c_bal8", 6, 4), kBackground), PixelAt(frame, 456, 302));
    EXPECT_EQ(Blend(Texel("c_bal7", 0, 5), kBackground), PixelAt(frame, 420, 303));
    EXPECT_EQ(kBackground, PixelAt(frame, 420, 304));
    balloon.InvalidateDeviceObjects();
    balloon.DeleteDeviceObjects();
    overlay.InvalidateDeviceObjects();
}

TEST_F(UiBalloonFadeTest, ChatBalloonsExpireAfterFiveSecondsAndLongWordsAreReportedOnce)
{
    CNodeBase holder;
    CTextBalloon* chat = new CTextBalloon(&holder, "[pilot]:hello", CTextBalloon::kChatColour, 9, 1024, 32, 220, 1, 0);
    CTextBalloon* tag = new CTextBalloon(&holder, "pilot", 0xFFFFFF, 9, 256, 32, 0, 0, 0);
    holder.AddChild(chat);
    holder.AddChild(tag);
    chat->InitDeviceObjects();
    chat->RestoreDeviceObjects();
    // Tick takes no argument, so the step length comes from here. A quarter second is exact in
    // binary: 19 steps leave exactly 0.25 of the 5 seconds, and the 20th reaches zero.
    device.frameTime = 0.25f;
    for (int i = 0; i < 19; ++i)
        holder.Tick();
    EXPECT_EQ(1, chat->alive);
    EXPECT_FLOAT_EQ(0.25f, chat->lifetime);
    holder.Tick();   // 5.0 s: the chat balloon frees its text and is removed
    ASSERT_NE(nullptr, holder.firstChild);
    // From here only the tag is read, since the holder has already dropped the chat balloon.
    EXPECT_EQ(tag, holder.firstChild);
    EXPECT_EQ(nullptr, tag->next);
    for (int i = 0; i < 100; ++i)
        holder.Tick();
    EXPECT_EQ(1, tag->alive);   // a name tag never expires

    // The notice reaches the chat window through the sink while the game is entered.
    CInterfaceRoot root;
    root.CreateInGameInterface();
    // A reference to the live list, so lines printed by the balloons below show up in it; it is
    // valid only while root exists.
    const std::vector<CChatWindow::Line>& printed = root.mainInterface->chatWindow->lines;
    CTextBalloon fits(nullptr, "a few short words", 0xFFFFFF, 9, 1024, 32, 220, 0, 0);
    EXPECT_TRUE(printed.empty());
    // The layout runs inside the constructor, so the notice is there without any further call. The
    // wrap width of 30, against 220 above, is what makes the word too long.
    CTextBalloon tooLong(nullptr, "tiny incomprehensibilities", 0xFFFFFF, 9, 1024, 32, 30, 0, 0);
    ASSERT_EQ(1u, printed.size());
    EXPECT_EQ("Some words are too long.", printed[0].text);
    EXPECT_EQ(0xFFF6u, printed[0].colour);
    EXPECT_EQ(0, printed[0].kind);
    EXPECT_FALSE(tooLong.lines.empty());   // still shown, as split

    CTextBalloon empty(nullptr, "", 0xFFFFFF, 9, 256, 32, 0, 0, 0);
    EXPECT_EQ(0, empty.textWidth);
    // Even an empty text keeps one line object.
    EXPECT_EQ(1u, empty.lineTexts.size());

    // 123 bytes at most, never half a two-byte character.
    std::string longText(122, 'a');
    // The literal is split because a hex escape would otherwise swallow the following b's as
    // digits. The two-byte character fills bytes 122 and 123, so a plain cut at 123 bytes would
    // keep only its first half; the text ends at 122 instead.
    longText += "\xB0\xA1" "bbbb";
    CTextBalloon cut(nullptr, longText.c_str(), 0xFFFFFF, 9, 1024, 32, 0, 0, 0);
    EXPECT_EQ(122u, std::strlen(cut.text));
    CTextBalloon fitsExactly(nullptr, std::string(200, 'c').c_str(), 0xFFFFFF, 9, 1024, 32, 0, 0, 0);
    // With single-byte characters nothing has to be given up at the cut, so the full 123 bytes
    // remain.
    EXPECT_EQ(123u, std::strlen(fitsExactly.text));
}

TEST_F(UiBalloonFadeTest, TheScreenFadeCoversHalfwayStaysOrFadesAwayAlsoAfterAReset)
{
    CScreenFade fade;
    ASSERT_EQ(0, fade.RestoreDeviceObjects());
    const uint32_t colour = 0x0000FF;   // shown as 0x0000FF: blue in the low byte
    // The second pass repeats everything on the objects restored after the device reset.
    for (int pass = 0; pass < 2; ++pass)
    {
        fade.Start(0, 1.0f, colour);
        fade.Tick(0.25f);
        fade.Tick(0.25f);
        std::vector<uint32_t> frame = device.Frame(0x000000, [&] { fade.Render(); });
        // Half of the one-second fade gives alpha 127.5, cut to 0x7F; one step of tolerance per
        // channel allows for the device's rounding.
        EXPECT_LE(ChannelDistance(Blend(0x7F0000FF, 0x000000), PixelAt(frame, 10, 10)), 1);
        EXPECT_LE(ChannelDistance(Blend(0x7F0000FF, 0x000000), PixelAt(frame, 799, 599)), 1);
        // These steps bring the total to 1.5 seconds, past the duration, to show that the colour
        // holds after the fade has finished.
        for (int i = 0; i < 4; ++i)
            fade.Tick(0.25f);
        frame = device.Frame(kBackground, [&] { fade.Render(); });
        EXPECT_EQ(colour, PixelAt(frame, 400, 300)) << "mode 0 keeps the colour";
        fade.End();
        frame = device.Frame(kBackground, [&] { fade.Render(); });
        EXPECT_EQ(kBackground, PixelAt(frame, 400, 300)) << "an ended fade draws nothing";

        fade.Start(1, 1.0f, 0x00FF00);
        // Drawn before any Tick: mode 1 starts at the full colour and runs the other way.
        frame = device.Frame(kBackground, [&] { fade.Render(); });
        EXPECT_EQ(0x00FF00u, PixelAt(frame, 0, 0));
        for (int i = 0; i < 5; ++i)
            fade.Tick(0.25f);
        frame = device.Frame(kBackground, [&] { fade.Render(); });
        EXPECT_EQ(kBackground, PixelAt(frame, 400, 300)) << "faded away";

        // Direct3D 9 refuses a reset while resources in the default pool are still held, so they
        // are released first.
        fade.InvalidateDeviceObjects();
        if (pass == 0) {
            ASSERT_TRUE(device.Reset());
        }
        ASSERT_EQ(0, fade.RestoreDeviceObjects());
    }
    fade.DeleteDeviceObjects();
    EXPECT_EQ(nullptr, fade.sprite);
}

TEST_F(UiBalloonFadeTest, ThePrologueShowsItsPicturesScaledToTheScreenWidth)
{
    // A second, independent opening of the archive supplies the reference texels; the animation
    // loads the same file by its bare name.
    CGameData prolog;
    ASSERT_EQ(1, prolog.SetFile((SampleFolder() + "\\Res-Tex\\Prolog.tex").c_str(), 0, nullptr, 0, 1));
    int w, h;
    std::vector<uint32_t> first;
    ASSERT_TRUE(EntryPixels(prolog, "PPic1", &w, &h, &first));

    CFrameAnimation missing;
    EXPECT_EQ(E_FAIL, missing.Load("no-such-file.tex"));
    // Start must fail as well when nothing has been loaded.
    EXPECT_EQ(E_FAIL, missing.Start());

    CFrameAnimation animation;
    animation.SetEndAction(1, 1);
    ASSERT_EQ(0, animation.Load("Prolog.tex"));
    ASSERT_EQ(0, animation.Start());
    ASSERT_NE(nullptr, animation.picture);
    float now = 0.0f;
    while (now < 1.5f)
    {
        ASSERT_EQ(1, animation.Advance(0.05f));
        now += 0.05f;
    }
    // Opaque white leaves the texels unchanged, so the frame can be compared exactly, without
    // blending in the background.
    EXPECT_EQ(0xFFFFFFFFu, animation.timeline.colour);
    std::vector<uint32_t> frame = device.Frame(kBackground, [&] { animation.Render(); });
    // 1024 x 768 drawn at 800 / 1024: pixel (x, y) shows texel (x * 1024 / 800, ...).
    for (int y : {0, 300, 599})
        for (int x : {0, 400, 799})
        {
            // Sampling at pixel centres: x = 400 gives 400.5 x 1.28 = 512.64, texel 512, and x =
            // 799 gives 1023.36, texel 1023. The height scales by the same factor, 768 to 600, so
            // the picture fills the screen.
            const int u = static_cast<int>((x + 0.5) * 1024 / 800), v = static_cast<int>((y + 0.5) * 768 / 600);
            EXPECT_EQ(first[v * 1024 + u] & 0xFFFFFF, PixelAt(frame, x, y)) << x << "," << y;
        }

    // Across a lost device the picture comes back at the same scale.
    animation.InvalidateDeviceObjects();
    ASSERT_TRUE(device.Reset());
    animation.RestoreDeviceObjects();
    frame = device.Frame(kBackground, [&] { animation.Render(); });
    // The last pixel maps to the last texel, row 767 and column 1023, so a changed scale would
    // show here.
    EXPECT_EQ(first[767 * 1024 + 1023] & 0xFFFFFF, PixelAt(frame, 799, 599));

    // Esc with escape skips ends the sequence at the next step.
    EXPECT_EQ(1, animation.OnKey(WM_KEYDOWN, VK_ESCAPE, 0));
    // The key press only marks the end; Advance reports it by returning 0 where a running sequence
    // returns 1.
    EXPECT_EQ(0, animation.Advance(0.05f));
    animation.InvalidateDeviceObjects();
    animation.Release();
    EXPECT_EQ(nullptr, animation.picture);
}

}  // namespace
