// The item tooltip window: title colours, the privileged number, the picture band, the
// clamp to the screen, the frame, the large pictures and the main interface's choice.
#include "core/services/ArchiveWriter.h"
#include "core/services/GameDataEntry.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemRecord.h"
#include "gamedata/ItemStore.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "tests/gamedata/ItemStoreTestSupport.h"
#include "tests/items/ItemTooltipTestSupport.h"
#include "windows/items/ItemDescription.h"
#include "windows/items/ItemPicture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test gets a fresh fixture, and WritePictures puts its archive in that fixture's folder,
// which is also the window's texture folder.
class ItemTooltipWindowTest : public ::testing::Test {
protected:
    ItemTooltipWindowTest() : f("tooltip-window") {}

    // A big-picture archive beside the tooltip with pictures for the numbers given.
    void WritePictures(std::initializer_list<uint32_t> numbers)
    {
        CArchiveWriter archive;
        for (uint32_t number : numbers) {
            // Entry names are padded to eight digits: 11 becomes "00000011" with the body "picture
            // 00000011". The body repeats the name so that a test can tell whose bytes a picture
            // holds.
            char name[16];
            std::snprintf(name, sizeof name, "%08u", number);
            archive.AddEntry(name, std::string("picture ") + name);
        }
        // A failed assertion here leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(archive.WriteFile(f.folder + "/bigitem.tex"));
    }

    TooltipFixture f;
};

TEST_F(ItemTooltipWindowTest, RedNameOverEnchantAndRareRareWordsStayGreen)
{
    ItemInfo gun = MakeItem(7300001, ITEMKIND_VULCAN, "Gun");
    gun.minLevel = 20;   // above the character's level 10
    f.Store(gun);
    RareItemInfo keen = MakeRare(401, "Keen");
    StoreRare(*f.cache.cache, keen);
    ItemRecord r = MakeItemRecord(70, gun.itemNumber, gun.kind, 100);
    r.rarePrefix = 401;
    CItemInstance owned(r);
    ParamFactor enchant{};
    AddDesiredParameter(enchant, 18, 0.1f);
    // The enchant has to be on the item before SetItem, because the title is composed there. The
    // item then has two reasons for a coloured name, the enchant and the level 20 it asks of a
    // level 10 character.
    owned.SetEnchantParams(&enchant, 2);
    f.window.SetItem(&owned, 0, 0);
    EXPECT_EQ(f.window.requirementsMet, 0);
    // Only the base name is wrapped in red. The prefix keeps its own green pair, and with no
    // suffix set nothing follows the closing escape.
    EXPECT_EQ(f.Line(0), "\\gKeen\\g \\rGun\\r");
}

TEST_F(ItemTooltipWindowTest, PrivilegedNumberOnlyOnOwnedItems)
{
    ItemInfo plate = MakeItem(7300002, ITEMKIND_DEFENSE, "Plate");
    f.Store(plate);
    f.own.race = 0x0100;
    // The number needs more than 32 bits: 0x123456789 is 4886718345, while its low half alone
    // would print as 591751049. The test therefore fails if the number is narrowed on its way to
    // the title.
    auto owned = f.Own(plate, 0x123456789ULL);
    f.window.SetItem(owned.get(), 0, 0);
    EXPECT_EQ(f.Line(0), " Plate (4886718345)");
    // A bare record has no unique number to show, so the race makes no difference here. The
    // leading space is the gap after the rare prefix and stays when there is no prefix.
    f.window.SetItemInfo(&plate, 0, 0, 1, 1);
    EXPECT_EQ(f.Line(0), " Plate");
    f.own.race = 0;
    f.window.SetItem(owned.get(), 0, 0);
    EXPECT_EQ(f.Line(0), " Plate");
}

TEST_F(ItemTooltipWindowTest, LongRareNamesAndTheNumberStayInsideTheTitle)
{
    // The three names ask for 42 + 57 + 57 = 156 characters, before any spaces, colour escapes or
    // the 15-digit number 281474976710655. The title cannot hold them all and has to be cut.
    ItemInfo gun = MakeItem(7300003, ITEMKIND_VULCAN, std::string(42, 'G').c_str());
    f.Store(gun);
    RareItemInfo prefix = MakeRare(402, std::string(57, 'P').c_str());
    RareItemInfo suffix = MakeRare(403, std::string(57, 'S').c_str());
    StoreRare(*f.cache.cache, prefix);
    StoreRare(*f.cache.cache, suffix);
    ItemRecord r = MakeItemRecord(0xFFFFFFFFFFFFULL, gun.itemNumber, gun.kind, 100);
    r.rarePrefix = 402, r.rareSuffix = 403;
    CItemInstance owned(r);
    f.own.race = 0x0080;
    f.window.SetItem(&owned, 0, 0);
    // Exactly 139 characters plus the terminator remain. The plain title is checked separately
    // because it is a second buffer that must be bounded by itself.
    EXPECT_EQ(std::strlen(f.window.lines[0]), 139u);
    EXPECT_EQ(std::strlen(f.window.plainTitle), 139u);
}

TEST_F(ItemTooltipWindowTest, PictureBandMovesTheTextDown)
{
    ItemInfo plate = MakeItem(7300004, ITEMKIND_DEFENSE, "Plate");
    SetPictureNumber(plate, 7300004);
    ItemInfo bare = MakeItem(7300005, ITEMKIND_DEFENSE, "Bare");
    SetPictureNumber(bare, 7300005);
    WritePictures({7300004});
    // The record without a picture goes first and keeps the y it was given, which shows that the
    // later shift of 70 comes from the picture and not from SetItemInfo itself.
    f.window.SetItemInfo(&bare, 100, 100, 1, 1);
    EXPECT_FALSE(f.window.bigPicture);
    EXPECT_EQ(f.window.y, 100);
    f.window.SetItemInfo(&plate, 100, 100, 1, 1);
    ASSERT_TRUE(f.window.bigPicture);
    EXPECT_EQ(f.window.y, 170);
    f.canvas.Clear();
    f.window.Render();
    // The frame starts above the text by the band; the picture is centred in it.
    ASSERT_FALSE(f.canvas.images.empty());
    EXPECT_EQ(f.canvas.images[0].name, "w_whi00");
    // The window's y is now the top of the text part, 170, so the frame has to be drawn 70 higher,
    // back at the 100 that was asked for.
    EXPECT_EQ(f.canvas.images[0].y, 100.0f);
    const int width = f.window.widest + 12;
    EXPECT_EQ(f.window.bigPicture->X(), float(100 + width / 2 - 42));
    // The picture sits 15 below the frame's top, inside the band of 70. The title comes 10 below
    // the text part's top: 170 + 10 = 180.
    EXPECT_EQ(f.window.bigPicture->Y(), 115.0f);
    const auto* title = f.canvas.FindText("Plate");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->y, 180.0f);
    // The title is " Plate", six shown characters with its leading space. At 7 pixels each in the
    // bold slot it is 42 wide, so it starts 21 left of the centre.
    EXPECT_EQ(title->x, float(100 + width / 2 - 7 * 6 / 2));
}

TEST_F(ItemTooltipWindowTest, FrameOfNinePiecesStretchedOverTheBox)
{
    ItemInfo plate = MakeItem(7300006, ITEMKIND_DEFENSE, "Plate");
    f.window.SetItemInfo(&plate, 50, 60, 1, 1);
    f.canvas.Clear();
    f.window.Render();
    ASSERT_GE(f.canvas.images.size(), 9u);
    // The box is the widest line plus 12, and 14 for each line or row plus 48. The clamp test
    // relies on the same two sums, so a change to the layout touches both.
    const int w = f.window.widest + 12;
    const int h = (f.window.lineCount + f.window.rowCount) * 14 + 48;
    const auto& img = f.canvas.images;
    EXPECT_EQ(img[1].name, "w_whi01");
    EXPECT_EQ(img[1].x, 54.0f);
    // The pieces are drawn row by row, so index 1 is the top middle, 4 the centre and 8 the bottom
    // right. The canvas reports every image as 1 by 1, which makes a scale equal to a size in
    // pixels: the middle starts 4 in and loses 4 on both sides, giving w - 8.
    EXPECT_EQ(img[1].scaleX, float(w - 8));
    EXPECT_EQ(img[4].name, "w_whi11");
    EXPECT_EQ(img[4].y, 65.0f);
    // The centre runs from 65 to 65 + h - 9 = 56 + h, which is just where the bottom row begins at
    // 60 + h - 4.
    EXPECT_EQ(img[4].scaleY, float(h - 9));
    EXPECT_EQ(img[8].name, "w_whi22");
    EXPECT_EQ(img[8].x, float(50 + w - 4));
    EXPECT_EQ(img[8].y, float(60 + h - 4));
    // Lines from index 1 at 14-pixel steps.
    const auto* kind = f.canvas.FindText("Type : ");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->x, 55.0f);
    EXPECT_EQ(kind->y, float(60 + 14 + 20));
}

TEST_F(ItemTooltipWindowTest, BoxIsMovedLeftAndUpToStayOnScreenNeverRightOrDown)
{
    ItemInfo gun = MakeItem(7300007, ITEMKIND_VULCAN, "Gun");
    f.Store(gun);
    auto owned = f.Own(gun, 71);
    f.window.SetItem(owned.get(), 790, 590);
    // The right edge lands exactly on 800 and the bottom edge on 600, with no margin left.
    EXPECT_EQ(f.window.x, 800 - f.window.widest - 12);
    EXPECT_EQ(f.window.y, 600 - (f.window.lineCount + f.window.rowCount) * 14 - 48);
    // The clamp starts from the point passed in, not from the last position, so a point that fits
    // is kept as it is.
    f.window.SetItem(owned.get(), 5, 7);
    EXPECT_EQ(f.window.x, 5);
    EXPECT_EQ(f.window.y, 7);
    // A bare record is clamped when drawn, also after the screen shrinks.
    f.window.SetItemInfo(&gun, 700, 10, 1, 1);
    EXPECT_EQ(f.window.x, 700);
    f.canvas.width = 640;
    f.window.Render();
    EXPECT_EQ(f.window.x, 640 - f.window.widest - 12);
}

TEST_F(ItemTooltipWindowTest, EnchantCountUnderThePictureOnlyWhenNotZero)
{
    ItemInfo plate = MakeItem(7300008, ITEMKIND_DEFENSE, "Plate");
    SetPictureNumber(plate, 7300008);
    f.Store(plate);
    WritePictures({7300008});
    auto owned = f.Own(plate, 72);
    f.window.SetItem(owned.get(), 100, 100);
    f.canvas.Clear();
    f.window.Render();
    EXPECT_EQ(f.canvas.FindText("Enchant:"), nullptr);
    // The count is changed without another SetItem and still shows up, so Render reads it from the
    // item itself. The item must therefore stay alive for as long as the window shows it.
    owned->enchantCount = 3;
    f.canvas.Clear();
    f.window.Render();
    const auto* text = f.canvas.FindText("Enchant:");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "\\eEnchant:3\\e");
}

TEST_F(ItemTooltipWindowTest, EachPictureOwnsItsBytes)
{
    WritePictures({11, 12});
    std::unique_ptr<CItemPicture> first = f.window.LoadBigPicture(11);
    std::unique_ptr<CItemPicture> second = f.window.LoadBigPicture(12);
    ASSERT_TRUE(first && second);
    // A number without an entry in the archive gives null, not an empty picture.
    EXPECT_EQ(f.window.LoadBigPicture(13), nullptr);
    // Loading the second did not take the first one's bytes.
    EXPECT_EQ(std::string(first->Entry().data, first->Entry().size), "picture 00000011");
    EXPECT_EQ(std::string(second->Entry().data, second->Entry().size), "picture 00000012");
    f.window.Hide();
    // The fixture's destructor calls DeleteDeviceObjects once more, so a repeated call has to be
    // harmless.
    f.window.DeleteDeviceObjects();
    EXPECT_EQ(std::string(first->Entry().data, first->Entry().size), "picture 00000011");
}

TEST_F(ItemTooltipWindowTest, HideClearsEverythingAndDrawsNothing)
{
    ItemInfo tank = MakeItem(7300009, ITEMKIND_TANK, "Tank");
    tank.overheatTime = 60000;
    f.window.SetItemInfo(&tank, 0, 0, 1, 1);
    // The overheat time gives the tank one timed line, so there is something for the hide to
    // clear.
    ASSERT_EQ(f.window.timedLines.size(), 1u);
    // A null record is the way to hide the window through SetItemInfo.
    f.window.SetItemInfo(nullptr, 0, 0, 0, 0);
    EXPECT_EQ(f.window.shown, 0);
    EXPECT_EQ(f.window.lineCount, 0);
    EXPECT_TRUE(f.window.timedLines.empty());
    EXPECT_EQ(f.window.record, nullptr);
    f.canvas.Clear();
    f.window.Render();
    EXPECT_TRUE(f.canvas.images.empty());
    EXPECT_TRUE(f.canvas.texts.empty());
}

// The main interface's choice between an owned item and a record.
class ShowItemTooltipTest : public ::testing::Test {
protected:
    ShowItemTooltipTest() : fixture("tooltip-main"), store(storeHost)
    {
        // Records are looked up through the global cache pointer, so the items stored below are
        // found only while it refers to the fixture's cache.
        hud.host.itemInfo = [](uint32_t number) { return g_pInfoCache->GetItemInfo(number); };
        hud.itemInfoWindow = std::make_unique<CItemInfoWindow>(&hud);
        // The callback reports success but writes nothing, so the character keeps the values the
        // window started it with.
        hud.itemInfoWindow->host.ownCharacter = [](TooltipCharacter&) { return true; };
        hud.itemInfoWindow->host.craftParamFactor = []() -> const ParamFactor* { return nullptr; };
        gun = MakeItem(7300010, ITEMKIND_VULCAN, "Gun");
        StoreItem(*fixture.cache, gun);
        skill = MakeItem(7300021, ITEMKIND_SKILL_ATTACK, "Burst");
        StoreItem(*fixture.cache, skill);
        store.Add(Bytes(MakeItemRecord(80, gun.itemNumber, gun.kind, 100, 1)).data(), 0);
    }

    CacheFixture fixture;
    CRecordingStoreHost storeHost;
    CItemStore store;
    CMainInterface hud;
    ItemInfo gun{}, skill{};
};

TEST_F(ShowItemTooltipTest, OwnedByUniqueNumberSkillsAndOffersAsRecords)
{
    CItemInfoWindow& w = *hud.itemInfoWindow;
    hud.ShowItemTooltip(80, 0, gun.itemNumber, 10, 20, 0);
    EXPECT_EQ(w.shown, 1);
    ASSERT_NE(w.instance, nullptr);
    EXPECT_EQ(w.instance->uniqueNumber, 80u);
    // A unique number the store does not hold changes nothing.
    hud.ShowItemTooltip(81, 0, gun.itemNumber, 30, 40, 0);
    EXPECT_EQ(w.instance->uniqueNumber, 80u);
    // Skills are shown as records, flagged as not offered.
    hud.ShowItemTooltip(90, 0, skill.itemNumber, 10, 20, 0);
    EXPECT_EQ(w.instance, nullptr);
    EXPECT_EQ(w.record->itemNumber, skill.itemNumber);
    // An offer (no unique number) with its count.
    hud.ShowItemTooltip(0, 0, gun.itemNumber, 10, 20, 4);
    EXPECT_EQ(w.instance, nullptr);
    EXPECT_EQ(w.bareCount, 4);
    for (int i = 0; i < w.lineCount; ++i)
        EXPECT_EQ(std::string(w.lines[i]).find("Shop price"), std::string::npos);
    // A record not known yet, or item 0, hides it.
    hud.ShowItemTooltip(0, 0, 7399999, 10, 20, 1);
    EXPECT_EQ(w.shown, 0);
    // Shown again first, so that the zero below comes from HideItemTooltip and not from the
    // unknown record before it.
    hud.ShowItemTooltip(0, 0, gun.itemNumber, 10, 20, 1);
    hud.HideItemTooltip();
    EXPECT_EQ(w.shown, 0);
}

TEST_F(ShowItemTooltipTest, EscapeAndClosingThePanelsHideTheTooltip)
{
    CItemInfoWindow& w = *hud.itemInfoWindow;
    hud.host.isLanded = [] { return 1; };
    hud.ShowItemTooltip(80, 0, gun.itemNumber, 10, 20, 0);
    ASSERT_EQ(w.shown, 1);
    // The 2 is also what a message box answers for a mouse message it takes; a message outside the
    // box gets 1.
    EXPECT_EQ(hud.OnHotKey(0x1B, 0), 2);
    EXPECT_EQ(w.shown, 0);
    hud.ShowItemTooltip(80, 0, gun.itemNumber, 10, 20, 0);
    hud.CloseAllPanels();
    EXPECT_EQ(w.shown, 0);
    // Closing an open panel hides it too.
    hud.OpenLeftPanel(1, 1);
    hud.ShowItemTooltip(80, 0, gun.itemNumber, 10, 20, 0);
    // The second call with the same arguments closes the panel it opened before, and the tooltip
    // goes with it.
    hud.OpenLeftPanel(1, 1);
    EXPECT_EQ(hud.left.type, 0);
    EXPECT_EQ(w.shown, 0);
}

TEST_F(ShowItemTooltipTest, AMouseOverAMessageBoxHidesTheTooltip)
{
    CMessageBoxManager boxes;
    int hides = 0;
    boxes.hideItemTooltip = [&] { ++hides; };
    boxes.screenWidth = [] { return 800; };
    boxes.screenHeight = [] { return 600; };
    boxes.gameState = [] { return 7; };
    boxes.mirrorPoint = [](int*, int*) {};
    CMessageBox box(&boxes, 23);
    box.x = 100, box.y = 100, box.width = 200, box.height = 80;
    // The box covers x 100 to 300 and y 100 to 180. The point is packed with y in the high half
    // and x in the low half, so (150, 150) is inside and (10, 10) below is outside and must not
    // hide again.
    EXPECT_EQ(box.WndProc(0x0200, 0, (150 << 16) | 150), 2);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(box.WndProc(0x0200, 0, (10 << 16) | 10), 1);
    EXPECT_EQ(hides, 1);
}

} // namespace
