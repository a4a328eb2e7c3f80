// The chat bar and side menu: filter rows with their option words and the IM server's
// channel byte, the voice-chat and FAQ rows, the language button and the facility
// shortcut.
#include "tests/community/ChatTestSupport.h"

#include <gtest/gtest.h>

using chattest::ChatFixture;

namespace {

// Opens the side menu the way the player does: press and release on the side button.
void OpenSideMenu(ChatFixture& f)
{
    f.Press(10, 585);
    f.Release(10, 585);
}

// The centre of side-menu row b at 600 pixels.
int RowY(int b)
{
    return 600 - 18 * b - 37;
}

} // namespace

TEST(ChatBar, TheSideButtonWorksInFlightOnlyWhileTheCraftIsBusy)
{
    ChatFixture f;
    EXPECT_EQ(1, f.Press(10, 585)) << "in flight the side button does nothing";
    f.Release(10, 585);
    EXPECT_EQ(0, f.chat.sideMenuOpen);
    f.shipBusy = 1;
    EXPECT_EQ(2, f.Press(10, 585));
    f.Release(10, 585);
    EXPECT_EQ(1, f.chat.sideMenuOpen);
    ASSERT_FALSE(f.fronts.empty());
    EXPECT_EQ(15, f.fronts.back()) << "the menu comes to the front as window type 15";
    // A press elsewhere closes the menu.
    f.Press(500, 300);
    EXPECT_EQ(0, f.chat.sideMenuOpen);
    f.characterMode = 1;
    f.shipBusy = 0;
    OpenSideMenu(f);
    EXPECT_EQ(1, f.chat.sideMenuOpen);
}

TEST(ChatBar, FilterRowsWriteTheOptionWordsAndSendTheChannelByte)
{
    ChatFixture f;
    f.characterMode = 1;
    OpenSideMenu(f);
    // Row 1 (formation) off: 0xDF.
    EXPECT_EQ(2, f.Press(50, RowY(1)));
    EXPECT_EQ(0, f.chat.kindFlags[1]);
    EXPECT_EQ(0, f.options[14]);
    EXPECT_EQ(1, f.saves);
    ASSERT_EQ(1u, f.sent.size());
    EXPECT_EQ(0x810C, f.sent[0].type);
    ASSERT_EQ(1u, f.sent[0].body.size());
    EXPECT_EQ(0xDF, f.sent[0].body[0]);
    f.Release(50, RowY(1));
    // Brigade, sell and map off as well: 0xC9.
    for (int b : {2, 3, 4}) {
        f.Press(50, RowY(b));
        f.Release(50, RowY(b));
    }
    EXPECT_EQ(0xC9, f.sent.back().body[0]);
    EXPECT_EQ(0, f.options[15]);
    EXPECT_EQ(0, f.options[16]);
    EXPECT_EQ(0, f.options[17]);
    // Row 0 (system) changes its word and filing but not the byte.
    f.Press(50, RowY(0));
    EXPECT_EQ(0, f.options[13]);
    EXPECT_EQ(0, f.chat.kindFlags[0]);
    EXPECT_EQ(0xC9, f.sent.back().body[0]);
    f.chat.AddLine(0, "system", 0, nullptr, 0);
    EXPECT_EQ(0, f.chat.buffer.Count());
    EXPECT_EQ(5, f.saves);
}

TEST(ChatBar, TheKindFlagsStartFromTheOptionWords)
{
    ChatFixture f;
    f.options[13] = 0;
    f.options[16] = 0;
    f.chat.InitDeviceObjects();
    EXPECT_EQ(0, f.chat.kindFlags[0]);
    EXPECT_EQ(1, f.chat.kindFlags[1]);
    EXPECT_EQ(0, f.chat.kindFlags[3]);
    EXPECT_EQ(0xFD, f.chat.ChannelFlags());
}

TEST(ChatBar, TheSideMenuDrawsItsRowsChecksVoiceAndFaq)
{
    ChatFixture f;
    f.chat.kindFlags[2] = 0;
    f.canvas.drawn.clear();
    f.chat.RenderSideButtons();
    for (int b = 0; b < 5; ++b) {
        const chattest::Drawn* row = f.canvas.Find("c_nli" + std::to_string(b));
        ASSERT_NE(nullptr, row);
        EXPECT_FLOAT_EQ(3, row->x);
        EXPECT_FLOAT_EQ(554 - 18 * b, row->y);
    }
    int checks = 0;
    for (const chattest::Drawn& d : f.canvas.drawn)
        if (d.name == "c_nchk") {
            ++checks;
            EXPECT_FLOAT_EQ(13, d.x);
            EXPECT_NE(554 - 36, d.y) << "no check mark on the brigade row";
        }
    EXPECT_EQ(4, checks);
    ASSERT_NE(nullptr, f.canvas.Find("c_von0"));
    EXPECT_FLOAT_EQ(464, f.canvas.Find("c_von0")->y);
    ASSERT_NE(nullptr, f.canvas.Find("c_nfa0"));
    EXPECT_FLOAT_EQ(446, f.canvas.Find("c_nfa0")->y);
    f.voiceState = 3;
    f.canvas.drawn.clear();
    f.chat.RenderSideButtons();
    EXPECT_NE(nullptr, f.canvas.Find("c_vof0")) << "a running voice chat shows the off row";
}

TEST(ChatBar, TheVoiceRowOpensTheVoiceWindowOrRefusesDuringAPrivateShop)
{
    ChatFixture f;
    f.characterMode = 1;
    OpenSideMenu(f);
    f.privateShop = 1;
    f.Move(50, RowY(5));
    EXPECT_EQ(1, f.chat.voiceRowState);
    f.Press(50, RowY(5));
    EXPECT_EQ(2, f.Release(50, RowY(5)));
    EXPECT_EQ("Cannot be used while using private shop.", f.chat.lines.back().text);
    EXPECT_EQ(0x00FFF6u, f.chat.lines.back().colour);
    EXPECT_EQ(0, f.voiceWindow);
    EXPECT_EQ(1, f.chat.sideMenuOpen) << "the refusal changes nothing else";

    f.privateShop = 0;
    f.Press(50, RowY(5));
    EXPECT_EQ(2, f.Release(50, RowY(5)));
    EXPECT_EQ(1, f.voiceWindow);
    EXPECT_EQ(1, f.windowOpen);
    EXPECT_EQ(11, f.fronts.back());
    EXPECT_EQ(81, f.sounds.back());
    EXPECT_EQ(0, f.chat.sideMenuOpen);

    // The FAQ row toggles the FAQ window and the window-open flag with it.
    OpenSideMenu(f);
    f.Press(50, RowY(6));
    EXPECT_EQ(2, f.Release(50, RowY(6)));
    EXPECT_EQ(1, f.faqWindow);
    EXPECT_EQ(10, f.fronts.back());
    OpenSideMenu(f);
    f.Press(50, RowY(6));
    f.Release(50, RowY(6));
    EXPECT_EQ(0, f.faqWindow);
    EXPECT_EQ(0, f.windowOpen);
}

TEST(ChatBar, TheVoiceRowEndsARunningVoiceChatInsteadOfOpeningTheWindow)
{
    ChatFixture f;
    f.characterMode = 1;
    f.voiceState = 5;
    OpenSideMenu(f);
    const size_t sounds = f.sounds.size();
    f.Press(50, RowY(5));
    EXPECT_EQ(2, f.Release(50, RowY(5)));
    EXPECT_EQ(0, f.voiceWindow) << "the window stays closed";
    EXPECT_EQ(sounds, f.sounds.size()) << "no opening sound";
}

TEST(ChatBar, TheLanguageButtonResetsTheInputModeAndTheFrameToggleFrames)
{
    ChatFixture f;
    f.imeMode = 3;
    f.Frame();
    EXPECT_NE(nullptr, f.canvas.Find("lang_3"));
    EXPECT_EQ(2, f.Press(230, 585));
    EXPECT_EQ(2, f.Release(230, 585));
    EXPECT_EQ(2, f.imeMode);
    EXPECT_EQ(2, f.Press(250, 585));
    EXPECT_EQ(1, f.chat.framed);
    EXPECT_EQ(2, f.chat.frameToggleState);
    f.Release(250, 585);
    EXPECT_EQ(0, f.chat.frameToggleState);
    f.Press(250, 585);
    EXPECT_EQ(0, f.chat.framed);
}

TEST(ChatBar, TheShortcutWaitsForBuilding9999AndDoesNothingInFlight)
{
    ChatFixture f;
    // In flight the press goes on and nothing opens.
    f.landed = 0;
    EXPECT_EQ(1, f.Press(770, 550));
    EXPECT_EQ(3, f.chat.shortcutState);
    f.Release(770, 550);
    EXPECT_EQ(0, f.buildingListRequests);
    EXPECT_EQ(0, f.chat.facilityPending);

    f.landed = 1;
    EXPECT_EQ(2, f.Press(770, 550));
    EXPECT_EQ(1, f.chat.shortcutPressed);
    EXPECT_EQ(2, f.Release(770, 550));
    EXPECT_EQ(1, f.buildingListRequests);
    EXPECT_EQ(1, f.chat.facilityPending);
    f.Frame(0.1f);
    EXPECT_EQ(1, f.chat.facilityPending) << "still no building";
    f.facilityExists = true;
    f.Frame(0.1f);
    EXPECT_EQ(0, f.chat.facilityPending);
    EXPECT_EQ(1, f.facilityOpens);

    // Drawn at (W - 68, H - offset - 61); hidden while the shortcut-hidden word is set.
    f.Frame();
    ASSERT_NE(nullptr, f.canvas.Find("shbtn1000"));
    EXPECT_FLOAT_EQ(732, f.canvas.Find("shbtn1000")->x);
    EXPECT_FLOAT_EQ(539, f.canvas.Find("shbtn1000")->y);
    f.shortcutHidden = 1;
    f.Frame();
    EXPECT_EQ(nullptr, f.canvas.Find("shbtn1000"));
    EXPECT_EQ(nullptr, f.canvas.Find("shbtn1003"));
    // A trade partner keeps the press from arming the shortcut.
    f.shortcutHidden = 0;
    f.tradePartner = 1;
    EXPECT_EQ(2, f.Press(770, 550));
    EXPECT_EQ(0, f.chat.shortcutPressed);
}
