// The name tags, chat balloons and the help window in the running application against the
// native stand-in under Wine: a pilot near the held craft gets its name above it; the
// pilot's region chat lines (sent by the stand-in's script) become a framed balloon in
// place of the name, the second line replacing the first; and the stand-in's scripted
// level-up brings the bonus-stat tip page at (554, 373) and the level's "[Help]" line into
// the chat. Captures are saved as BMPs beside the test log.
#include "tests/units/HeldUnitsClient.h"
#include "tests/core/PixelArea.h"

#include "interface/HelpWindow.h"
#include "interface/MainInterface.h"
#include "interface/NameTagOverlay.h"
#include "interface/TextBalloon.h"
#include "windows/community/ChatWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace units_client;

// The level-up goes out this long after the craft's first position report.
constexpr int kLevelUpSeconds = 4;
constexpr int kNewLevel = 9;
constexpr int kBonusPoints = 5;

// The tag's name colour 0xDEDEDE: a bright, even grey (anti-aliased edges are darker).
bool IsTagGrey(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r >= 214 && r <= 230 && std::abs(r - g) < 5 && std::abs(g - b) < 5;
}

// The balloon frame's border, 0xE8E8F0 in the sample's "c_bal" pieces.
bool IsBalloonBorder(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return std::abs(r - 0xE8) <= 4 && std::abs(g - 0xE8) <= 4 && std::abs(b - 0xF0) <= 4;
}

// The sample's "stathelp" page background, flat 0x1E5A3C.
bool IsHelpPage(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return std::abs(r - 0x1E) <= 6 && std::abs(g - 0x5A) <= 6 && std::abs(b - 0x3C) <= 6;
}

template <class Colour>
PixelArea Above(const std::vector<uint32_t>& p, int cx, int cy, Colour colour)
{
    return PixelsIn(p, kWidth, kHeight, cx - 80, cy - 60, cx + 80, cy + 4, colour);
}

// T_FC_CHAT_REGION's body as hex: the speaker's 20-byte name, the text's length, the text.
std::string RegionLineHex(const std::string& speaker, const std::string& text)
{
    std::string hex;
    char byte[4];
    for (size_t i = 0; i < 20; ++i) {
        std::snprintf(byte, sizeof byte, "%02X", i < speaker.size() ? unsigned(uint8_t(speaker[i])) : 0u);
        hex += byte;
    }
    std::snprintf(byte, sizeof byte, "%02X", unsigned(text.size()));
    hex += byte;
    for (char c : text) {
        std::snprintf(byte, sizeof byte, "%02X", unsigned(uint8_t(c)));
        hex += byte;
    }
    return hex;
}

bool ChatHas(const std::string& text)
{
    if (g_pChatWindow == nullptr)
        return false;
    for (const CChatWindow::Line& line : g_pChatWindow->lines)
        if (line.text == text)
            return true;
    return false;
}

int LiveBalloons(const CNodeBase* node)
{
    int n = 0;
    for (const CNodeBase* child = node != nullptr ? node->firstChild : nullptr; child != nullptr; child = child->next)
        n += child->alive ? 1 : 0;
    return n;
}

int AllBalloons(const CNodeBase* node)
{
    int n = 0;
    for (const CNodeBase* child = node != nullptr ? node->firstChild : nullptr; child != nullptr; child = child->next)
        ++n;
    return n;
}

class TagsClient : public Client {
public:
    bool StartWithLevelUp(const std::string& name, const std::string& unitsFile, const std::string& script,
                          std::string* why)
    {
        ClientRunSetup setup;
        char levelUp[32];
        std::snprintf(levelUp, sizeof levelUp, "%d,%d,%d", kLevelUpSeconds, kNewLevel, kBonusPoints);
        setup.standin.environment = {{"YVEX_STANDIN_UNITS", unitsFile}, {"YVEX_STANDIN_LEVELUP", levelUp}};
        setup.standin.script = script;
        setup.standin.prepare = [](const std::string&, const std::string& folder, std::string* why) {
            if (WriteColouredBoxes(folder) && RemoveOwnCraftModel(folder))
                return true;
            *why = "the sample folder could not be made";
            return false;
        };
        if (!ClientTestHarness::Start(name, setup, why))
            return false;
        // The balloon frame and the page are pictures of the interface archive.
        UseInterfacePictures();
        return true;
    }
    // Lets the stand-in's script go on past its wait for the named file.
    void Release(const std::string& flag) { std::ofstream(standin.work + "/" + flag) << "go\n"; }
};

}  // namespace

TEST(TagsAndHelpClient, NamesBalloonsAndTheLevelUpsHelpPage)
{
    const std::string units = Unix("tags-help-units.csv");
    std::ofstream(units) << "map,3001,1\n"
                            "character,60,3101,Vega,2,1,0,7010020,7000010,0,0,-45,0,220,0,20,\n";
    const std::string script = "field wait-file chat1.go\n"
                               "field send T_FC_CHAT_REGION " + RegionLineHex("Vega", "Hi") + "\n"
                               "field wait-file chat2.go\n"
                               "field send T_FC_CHAT_REGION " + RegionLineHex("Vega", "Second line from the wing") + "\n";
    TagsClient client;
    std::string why;
    ASSERT_TRUE(client.StartWithLevelUp("tags-help", units, script, &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CGameApp& app = client.app;
    ASSERT_NE(nullptr, g_pMainInterface);
    ASSERT_NE(nullptr, g_pMainInterface->helpWindowObject) << "the game entry opens the help window";

    // The pilot arrives; its name stands above it.
    ASSERT_TRUE(client.StepUntil([&] { return client.Pilot() != nullptr && client.Pilot()->labelEnabled &&
                                              client.Pilot()->nameTag != nullptr; },
                                 20000));
    for (int i = 0; i < 20; ++i)
        client.Step();
    COtherCharacter* pilot = client.Pilot();
    ASSERT_NE(nullptr, pilot);
    int px = 0, py = 0;
    ASSERT_TRUE(client.Project(pilot->position, &px, &py));
    const std::vector<uint32_t> named = client.Capture("tags-help-name");
    ASSERT_EQ(named.size(), size_t(kWidth) * kHeight);
    const PixelArea tag = Above(named, px, py, IsTagGrey);
    EXPECT_GT(tag.count, 15) << "pilot at " << px << "," << py;
    EXPECT_NEAR(tag.meanX, px, 25.0);
    EXPECT_EQ(Above(named, px, py, IsBalloonBorder).count, 0);

    // Its first region line: into the chat, and a framed balloon in place of the name.
    client.Release("chat1.go");
    ASSERT_TRUE(client.StepUntil([&] { return ChatHas("[Vega]:Hi"); }, 10000)) << client.Log();
    for (int i = 0; i < 3; ++i)
        client.Step();
    // The pilot's balloon node, as the overlay finds a speaker's.
    ASSERT_NE(nullptr, g_pNameTagOverlay);
    const CNodeBase* balloons = g_pNameTagOverlay->host.speakerBalloons("Vega");
    ASSERT_EQ(LiveBalloons(balloons), 1);
    ASSERT_TRUE(client.Project(pilot->position, &px, &py));
    const std::vector<uint32_t> first = client.Capture("tags-help-balloon1");
    const PixelArea border1 = Above(first, px, py, IsBalloonBorder);
    EXPECT_GT(border1.count, 20) << "the balloon frame over the pilot";
    EXPECT_LT(Above(first, px, py, IsTagGrey).count, tag.count / 3 + 1) << "no name tag under the balloon";
    const CNodeBase* firstBalloon = balloons->firstChild;

    // The second line within 5 seconds replaces the first balloon at once.
    client.Release("chat2.go");
    ASSERT_TRUE(client.StepUntil([&] { return ChatHas("[Vega]:Second line from the wing"); }, 10000)) << client.Log();
    client.Step();
    client.Step();
    ASSERT_EQ(g_pNameTagOverlay->host.speakerBalloons("Vega"), balloons);
    ASSERT_EQ(LiveBalloons(balloons), 1);
    EXPECT_EQ(AllBalloons(balloons), 1) << "the replaced balloon was deleted by its node";
    ASSERT_NE(balloons->firstChild, nullptr);
    EXPECT_NE(balloons->firstChild, firstBalloon);
    EXPECT_STREQ(static_cast<const CTextBalloon*>(balloons->firstChild)->text,
                 "[Vega]:Second line from the wing");
    ASSERT_TRUE(client.Project(pilot->position, &px, &py));
    const std::vector<uint32_t> second = client.Capture("tags-help-balloon2");
    const PixelArea border2 = Above(second, px, py, IsBalloonBorder);
    EXPECT_GT(border2.count, border1.count) << "the longer line's frame is wider";

    // The scripted level-up: the bonus-stat page at the lower right and the level's help
    // line in the chat.
    const std::string levelLine =
        "[Help] Level 9: your gear can carry heavier weapons now; check the load in the inventory.";
    ASSERT_TRUE(client.StepUntil([&] { return app.ship->character.level == kNewLevel; }, 20000)) << client.Log();
    EXPECT_NE(client.Log().find("level-up: index"), std::string::npos);
    for (int i = 0; i < 4; ++i)
        client.Step();
    EXPECT_TRUE(ChatHas(levelLine));
    const std::vector<uint32_t> page = client.Capture("tags-help-page");
    // The level-up also brings the new-mission notice, whose box (from y 420) covers the
    // page's lower part: the page is counted above it.
    const PixelArea background = PixelsIn(page, kWidth, kHeight, 554, 373, 800, 419, IsHelpPage);
    EXPECT_GT(background.count, 246 * 46 / 2) << "the page at (554, 373)";
    EXPECT_EQ(PixelsIn(page, kWidth, kHeight, 0, 0, 552, 600, IsHelpPage).count, 0) << "nothing of it left of x 554";
    EXPECT_EQ(PixelsIn(page, kWidth, kHeight, 554, 0, 800, 371, IsHelpPage).count, 0) << "nothing of it above y 373";
    EXPECT_EQ(PixelsIn(named, kWidth, kHeight, 554, 373, 800, 483, IsHelpPage).count, 0) << "no page before";
    // The page's text rows: white text on the page from (564, 398).
    const PixelArea text = PixelsIn(page, kWidth, kHeight, 560, 395, 790, 460, [](uint32_t c) {
        return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200;
    });
    EXPECT_GT(text.count, 100);
}
