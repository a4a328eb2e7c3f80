// The NPC portrait of the city frame: read from the portrait archive for the NPC of each
// selected building, kept with its own bytes, drawn over the talk panel's left end while
// only the talk shows, and gone when the archive has no picture of the NPC.
#include "core/services/ArchiveWriter.h"
#include "interface/HudCanvas.h"
#include "windows/items/CityFrame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace
{

// Stands in for the drawing surface: the draw calls do nothing, so the tests check the frame's
// state and not pixels.
class PortraitCanvas : public CHudCanvas {
public:
    // The position test depends on this 800 x 600 screen.
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    bool ImageSize(const char*, int* w, int* h) override
    {
        *w = *h = 4;
        return true;
    }
    void DrawImage(const char*, float, float, uint32_t, const HudRect*, float, float) override {}
    void DrawTextLine(int, float, float, const char*, uint32_t) override {}
    // Six pixels per byte, so "Welcome." measures 48.
    int TextWidth(const char* text) override { return 6 * int(std::strlen(text)); }
};

class CityPortraitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = ::testing::TempDir() + "city-portrait";
        std::filesystem::create_directories(folder);
        CArchiveWriter archive;
        // Entry names are the NPC number padded to four digits: NPC 118 is found as "0118".
        archive.AddEntry("0118", std::string("portrait of 118"));
        archive.AddEntry("0101", std::string("portrait of 101"));
        // A failed write is fatal here, so GoogleTest skips the test body.
        ASSERT_TRUE(archive.WriteFile(folder + "/shopnpc.tex"));

        frame.canvas = &canvas;
        frame.portraitFolder = folder + "/";
        frame.host.gameState = [] { return 9; };
        // The pointer leads into the map, whose nodes stay put as more buildings are added; an
        // unknown building gives null.
        frame.host.buildingInfo = [this](uint32_t building) -> const BuildingNpcInfo* {
            const auto it = records.find(building);
            return it != records.end() ? &it->second : nullptr;
        };
        frame.InitDeviceObjects();
        frame.RestoreDeviceObjects();
    }
    void Add(uint32_t building, uint8_t kind, uint32_t npc)
    {
        BuildingNpcInfo info = {};
        info.buildingIndex = building;
        info.buildingKind = kind;
        info.npcIndex = npc;
        std::snprintf(info.buildingName, sizeof info.buildingName, "Building %u", building);
        std::snprintf(info.talkText, sizeof info.talkText, "Welcome.");
        // Stored before AddBuilding, so a lookup made from there on finds the record.
        records[building] = info;
        frame.AddBuilding(building, kind);
    }
    std::string PortraitBytes() const
    {
        // Dereferences the portrait, so callers must first assert that it is not null.
        const CGameDataEntry& entry = frame.portrait->Entry();
        return std::string(entry.data, entry.size);
    }

    std::string folder;
    std::map<uint32_t, BuildingNpcInfo> records;
    PortraitCanvas canvas;
    // Declared last and so destroyed first, while the canvas and records it points to still exist.
    CCityFrame frame;
};

TEST_F(CityPortraitTest, EachSelectionReadsItsNpcsPortrait)
{
    Add(1018, 13, 118);
    Add(1001, 2, 101);
    // The argument is the position in the order of adding, not the building number: 0 is 1018, 1
    // is 1001.
    frame.SelectBuilding(0);
    ASSERT_NE(frame.portrait, nullptr);
    EXPECT_EQ(frame.npcPortrait, 118u);
    EXPECT_EQ(PortraitBytes(), "portrait of 118");
    frame.SelectBuilding(1);
    ASSERT_NE(frame.portrait, nullptr);
    EXPECT_EQ(PortraitBytes(), "portrait of 101");
}

TEST_F(CityPortraitTest, ThePortraitStandsOverTheTalkPanelsLeftEnd)
{
    Add(1018, 13, 118);
    frame.SelectBuilding(0);
    ASSERT_NE(frame.portrait, nullptr);
    frame.Render();
    // The panel's left edge is (800 - 720) / 2; its top is 202 pixels above the bottom.
    EXPECT_EQ(frame.portrait->X(), 46.0f);
    // 600 - 202 - 70 = 328, which is 70 pixels above the panel's top.
    EXPECT_EQ(frame.portrait->Y(), 600.0f - 202.0f - 70.0f);
}

TEST_F(CityPortraitTest, AnNpcWithoutAPictureHasNoPortrait)
{
    Add(1018, 13, 118);
    Add(1099, 9, 999);
    frame.SelectBuilding(0);
    ASSERT_NE(frame.portrait, nullptr);
    // Selected after a building with a picture, so a null portrait proves the old one was dropped.
    frame.SelectBuilding(1);
    EXPECT_EQ(frame.portrait, nullptr);
    EXPECT_EQ(frame.npcPortrait, 999u);
    frame.Render();   // nothing to draw, nothing read
}

TEST_F(CityPortraitTest, AMissingArchiveLeavesThePortraitOut)
{
    // SetUp never creates this subfolder; the path must change before the selection that reads it.
    frame.portraitFolder = folder + "/none/";
    Add(1018, 13, 118);
    frame.SelectBuilding(0);
    EXPECT_EQ(frame.portrait, nullptr);
}

TEST_F(CityPortraitTest, TheFramesDeleteStepReleasesThePortrait)
{
    Add(1018, 13, 118);
    frame.SelectBuilding(0);
    ASSERT_NE(frame.portrait, nullptr);
    // Teardown mirrors SetUp in reverse: Invalidate answers Restore, then Delete answers Init.
    frame.InvalidateDeviceObjects();
    frame.DeleteDeviceObjects();
    EXPECT_EQ(frame.portrait, nullptr);
}

}  // namespace
