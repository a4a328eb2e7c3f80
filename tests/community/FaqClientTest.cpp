// The FAQ window of the running application under Wine over the sample FAQ files: the chat
// side menu's FAQ row opens it centred at (191, 44) on the 800 x 600 screen; a keyword
// typed into its search box with real keys and Enter lists the matching questions in rows
// at (219, 161 + 17r); a click on a row highlights it and shows its answer below the list.
#include "tests/interface/UiTestSupport.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/Xdotool.h"

#include "core/app/GameApp.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "units/PlayerShip.h"
#include "windows/community/ChatWindow.h"
#include "windows/community/FaqWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace FaqClientTest {

constexpr int X = 191, Y = 44;

// Flat colours of data/sample/interface/faq.txt (0x00RRGGBB as captured).
constexpr uint32_t kBack = 0x23405E;        // Faq_b
constexpr uint32_t kHighlight = 0xB4C8DC;   // Faq_HL
// Row and answer texts in 0xDEDEDE, the selected row in 0x010101.
constexpr uint32_t kText = 0xDEDEDE;
constexpr uint32_t kSelectedText = 0x010101;

// The text pixels of the row or answer line drawn at (219, top).
int TextPixels(const std::vector<uint32_t>& frame, int top, uint32_t colour = kText)
{
    return CountPixelsNear(frame, 219, top, 219 + 300, top + 15, colour, 40);
}

TEST(FaqClient, TheSideMenuOpensTheWindowAndASearchListsItsRows)
{
    ClientTestHarness client("faq");
    CGameApp& app = client.app;
    std::string why;
    ASSERT_TRUE(client.Start("faq-client", ClientRunSetup{}, &why)) << why;
    client.UseInterfacePictures();
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CMainInterface& hud = *app.interfaceRoot->mainInterface;
    ASSERT_NE(nullptr, hud.faqWindow);
    CFaqWindow& faq = *hud.faqWindow;
    ASSERT_EQ(9u, faq.book.entries.size()) << "the run folder's FAQ_MAIN.txt and FAQ_SUB.txt";

    // The side button works on a stopped craft; its FAQ row opens the window.
    app.ship->manualStop = 1;
    ASSERT_TRUE(client.MoveCursorStepping(10, 585, " click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return hud.chatWindow->sideMenuOpen == 1; }, 5000));
    ASSERT_TRUE(client.MoveCursorStepping(50, 600 - 18 * 6 - 37, " click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return hud.faqShown == 1; }, 5000));
    ASSERT_TRUE(client.MoveCursor(X + 200, Y + 250));
    client.Step();
    const std::vector<uint32_t> opened = client.Capture("faq-opened");
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{X, Y + 30}, {X + 417, Y + 30}, {X + 200, Y + 511}, {X + 5, Y + 300}})
        EXPECT_LE(ChannelDistance(PixelAt(opened, x, y), kBack), 8) << "background at " << x << "," << y;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{X - 1, Y + 30}, {X + 418, Y + 30}, {X + 200, Y + 512}})
        EXPECT_GT(ChannelDistance(PixelAt(opened, x, y), kBack), 8) << "outside at " << x << "," << y;
    EXPECT_EQ(0, TextPixels(opened, 161)) << "the list is empty until a search";

    // A click into the search box, the keyword typed with real keys, Enter.
    ASSERT_TRUE(client.MoveCursorStepping(X + 100, Y + 70, " click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return faq.searchActive == 1; }, 5000));
    ASSERT_TRUE(Xdotool(kClientFocus + "type How"));
    ASSERT_TRUE(client.StepUntil([&] { return std::string(faq.searchText) == "How"; }, 5000)) << faq.searchText;
    ASSERT_TRUE(Xdotool(kClientFocus + "key Return"));
    ASSERT_TRUE(client.StepUntil([&] { return !faq.rows.empty(); }, 5000));
    client.Step();
    const std::vector<uint32_t> listed = client.Capture("faq-listed");
    // "How" begins four questions (a lower-case "how" is no match): rows 0..3, nothing below.
    for (int r = 0; r < 4; ++r)
        EXPECT_GT(TextPixels(listed, 161 + 17 * r), 20) << "row " << r;
    EXPECT_EQ(0, TextPixels(listed, 161 + 17 * 4)) << "row 4";
    EXPECT_LE(ChannelDistance(PixelAt(listed, X + 200, Y + 100), kBack), 8) << "the window stays where it stood";
    EXPECT_EQ(0, TextPixels(listed, Y + 339)) << "no answer before a row is chosen";

    // A click on row 1 highlights it and shows its answer at (219, 383).
    ASSERT_TRUE(client.MoveCursorStepping(X + 300, Y + 120 + 17 + 8, " click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return faq.selectedRow == 1; }, 5000));
    ASSERT_TRUE(client.MoveCursor(X + 200, Y + 250));
    client.Step();
    const std::vector<uint32_t> chosen = client.Capture("faq-chosen");
    EXPECT_LE(ChannelDistance(PixelAt(chosen, X + 340, Y + 119 + 17 + 8), kHighlight), 8) << "highlight bar";
    EXPECT_GT(TextPixels(chosen, 161 + 17, kSelectedText), 20) << "the chosen row in the dark colour";
    EXPECT_GT(TextPixels(chosen, Y + 339), 20) << "answer line 0";
    EXPECT_GT(TextPixels(chosen, Y + 339 + 17), 20) << "answer line 1";
    EXPECT_EQ(0, TextPixels(chosen, Y + 339 + 34)) << "a two-line answer";
}

} // namespace FaqClientTest
