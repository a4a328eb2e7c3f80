/*
 * Fills and draws the item tooltip. SetItem and SetItemInfo take a copy of the own character, load
 * the large picture, judge the requirements and then run BuildLines, so the builders find these
 * fields set. Render works from the stored texts: it rewrites the timed lines, clamps the box,
 * then draws frame, title, picture, lines and rows. It draws nothing until RestoreDeviceObjects
 * has set the restored flag and a canvas is attached. The item and its records are borrowed
 * pointers that stay in use until the next SetItem, SetItemInfo or Hide, so they must live that
 * long.
 */
#include "windows/items/ItemInfoWindow.h"

#include "core/services/GameData.h"
#include "core/services/GameDataEntry.h"
#include "core/services/GameRules.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "interface/HudCanvas.h"
#include "windows/items/ItemDescription.h"
#include "windows/items/ItemPicture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Text slots of the main interface's canvas that the tooltip draws its texts in.
constexpr int kSlotTitle = 4000;
constexpr int kSlotLine = 4001;      // lines 1..15
constexpr int kSlotRow = 4020;       // rows 0..5
constexpr int kSlotEnchant = 4030;
constexpr uint32_t kTextColour = 0xDEDEDE;
constexpr int kRowHeight = 14;
// Texts start 5 pixels in from the left edge, which leaves 7 of these 12 to the right of the
// widest one.
constexpr int kFrameMargin = 12;
// The first text row starts 20 pixels below y, so 28 of these 48 pixels remain under the last row.
constexpr int kFrameExtraHeight = 48;
// Pictures whose bytes are kept; more empty the cache.
constexpr size_t kPicturesKept = 128;

} // namespace

CItemInfoWindow::CItemInfoWindow(CNodeBase* parent) : CTracedWindow("CItemInfoWindow", parent) {}

CItemInfoWindow::~CItemInfoWindow()
{
    ReleaseBigPicture();
}

int32_t CItemInfoWindow::InitDeviceObjects()
{
    CTracedWindow::InitDeviceObjects();
    SetFonts();
    return 0;
}

int32_t CItemInfoWindow::RestoreDeviceObjects()
{
    CTracedWindow::RestoreDeviceObjects();
    // This serves a picture held across a device reset; LoadBigPicture has already restored a new
    // one.
    if (bigPicture)
        bigPicture->RestoreDeviceObjects();
    restored = 1;
    return 0;
}

int32_t CItemInfoWindow::InvalidateDeviceObjects()
{
    CTracedWindow::InvalidateDeviceObjects();
    if (bigPicture)
        bigPicture->InvalidateDeviceObjects();
    restored = 0;
    return 0;
}

int32_t CItemInfoWindow::DeleteDeviceObjects()
{
    CTracedWindow::DeleteDeviceObjects();
    // The picture object goes, but its bytes stay in pictureBytes_, so showing the item again
    // needs no archive read.
    ReleaseBigPicture();
    restored = 0;
    // Forgetting the canvas makes the next SetFonts set the fonts again, even on the same canvas.
    fontCanvas_ = nullptr;
    return 0;
}

// The title is bold with a dark rim, the enchant count under the picture a size smaller;
// lines and rows keep the canvas's plain 9-point font.
void CItemInfoWindow::SetFonts()
{
    // Render calls this every frame, so a canvas attached after InitDeviceObjects still gets its
    // fonts, and the fonts are set once per canvas.
    if (canvas == nullptr || fontCanvas_ == canvas)
        return;
    canvas->SetTextFont(kSlotTitle, 9, 5, 1, 512, 32);
    canvas->SetTextFont(kSlotEnchant, 8, 5, 0, 512, 32);
    fontCanvas_ = canvas;
}

int CItemInfoWindow::ScreenWidth() const
{
    return canvas != nullptr ? canvas->ScreenWidth() : 800;
}

int CItemInfoWindow::ScreenHeight() const
{
    return canvas != nullptr ? canvas->ScreenHeight() : 600;
}

int CItemInfoWindow::Measure(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    return canvas != nullptr ? canvas->TextWidth(text) : int(6 * std::strlen(text));
}

// The title is measured in its own slot because its bold font gives other widths than the plain
// one.
int CItemInfoWindow::MeasureTitle(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    return canvas != nullptr ? canvas->TextWidthInSlot(kSlotTitle, text) : int(6 * std::strlen(text));
}

TooltipCharacter CItemInfoWindow::Character()
{
    // Without a hook all values stay zero, so a record asking for a positive stat or level counts
    // as not met.
    TooltipCharacter own;
    if (host.ownCharacter)
        host.ownCharacter(own);
    return own;
}

const ItemInfo* CItemInfoWindow::LinkedRecord() const
{
    if (record == nullptr || record->linkedItemNumber == 0 || g_pInfoCache == nullptr)
        return nullptr;
    return g_pInfoCache->GetItemInfo(record->linkedItemNumber);
}

void CItemInfoWindow::ReleaseBigPicture()
{
    if (!bigPicture)
        return;
    // Device objects are let go before the picture is destroyed, since the base class destructor
    // does not do it.
    bigPicture->InvalidateDeviceObjects();
    bigPicture->DeleteDeviceObjects();
    bigPicture.reset();
}

// The large picture is not released here; Render skips it while shown is 0, and the next SetItem
// or SetItemInfo replaces it.
void CItemInfoWindow::Hide()
{
    shown = 0;
    std::memset(lines, 0, sizeof lines);
    std::memset(rows, 0, sizeof rows);
    std::memset(plainTitle, 0, sizeof plainTitle);
    lineCount = widest = rowCount = requirementsMet = 0;
    instance = nullptr;
    rarePrefix = rareSuffix = nullptr;
    enchantBlock = nullptr;
    record = nullptr;
    // Render refreshes the timed lines before it looks at shown, so entries left here would still
    // be rewritten after the item is gone.
    timedLines.clear();
}

void CItemInfoWindow::SetItem(CItemInstance* item, int px, int py)
{
    x = px;
    y = py;
    ReleaseBigPicture();
    if (item == nullptr || item->GetItemInfo() == nullptr) {
        Hide();
        return;
    }
    // Must come before MeetsRequirements and the race test below, which both read this copy and
    // not the live character.
    character_ = Character();
    const ItemInfo* base = item->GetItemInfo();
    bigPicture = LoadBigPicture(ItemFields::PictureNumber(*base));
    instance = item;
    record = base;
    rarePrefix = item->GetRarePrefixInfo();
    rareSuffix = item->GetRareSuffixInfo();
    enchantBlock = item->EnchantBlock();
    bareCount = 0;
    const ItemInfo* real = item->GetRealInfo();
    // An owned item is judged by its real record when it has one, while the picture and the stored
    // record come from the base one.
    requirementsMet = MeetsRequirements(real != nullptr ? real : base);
    shown = 1;
    // Emptied before BuildLines, or the previous item's entries would overwrite lines of the new
    // one in the next frame.
    timedLines.clear();
    BuildLines(0);
    // Operators and administrators see the unique number after the name.
    if ((character_.race & 0x0180) != 0)
        FormatBounded(lines[0], kLineSize, "%s (%lld)", lines[0], static_cast<long long>(item->uniqueNumber));
    ClampPosition();
}

void CItemInfoWindow::SetItemInfo(const ItemInfo* info, int px, int py, int displayFlag, int count)
{
    x = px;
    y = py;
    ReleaseBigPicture();
    if (info == nullptr) {
        Hide();
        return;
    }
    character_ = Character();
    bigPicture = LoadBigPicture(ItemFields::PictureNumber(*info));
    bareCount = count;
    // The fields of an owned item are cleared so that the enchants, prefix and suffix of the item
    // shown before do not carry over to a bare record.
    instance = nullptr;
    enchantBlock = nullptr;
    rarePrefix = rareSuffix = nullptr;
    record = info;
    requirementsMet = MeetsRequirements(info);
    shown = 1;
    timedLines.clear();
    BuildLines(displayFlag);
}

// The box never leaves the right or bottom edge; it is never moved right or down. The
// position is compared as unsigned, so a point left of or above the screen counts as far
// beyond it.
void CItemInfoWindow::ClampPosition()
{
    // On an 800 pixel wide screen with a widest text of 188, right is 600: x = 700 becomes 600,
    // and so does x = -5, which is huge as unsigned.
    const int right = ScreenWidth() - widest - kFrameMargin;
    // With 5 lines and 2 rows on a 600 pixel high screen, bottom is 600 - 98 - 48 = 454. The
    // picture band is not counted, as it lies above y.
    const int bottom = ScreenHeight() - (lineCount + rowCount) * kRowHeight - kFrameExtraHeight;
    if (uint32_t(x) > uint32_t(right))
        x = right;
    if (uint32_t(y) > uint32_t(bottom))
        y = bottom;
}

// Returns 1 when every test passes and 0 at the first that fails. It compares against character_,
// the copy taken by the last SetItem or SetItemInfo, and a value equal to the requirement is
// enough.
int CItemInfoWindow::MeetsRequirements(const ItemInfo* info)
{
    if (info == nullptr)
        return 0;
    const TooltipCharacter& own = character_;
    for (int i = 0; i < 6; ++i)
        if (info->requiredStats[i] > own.stats[i])
            return 0;
    if (info->minLevel > own.level)
        return 0;
    if (ItemFields::Requirement156(*info) > own.value170)
        return 0;
    // The race mask is the first two bytes of reserved56; copying them avoids reading the field
    // through a pointer of another type.
    uint16_t raceMask = 0;
    std::memcpy(&raceMask, info->reserved56, sizeof raceMask);
    if (CheckUnitKindMask(raceMask, own.race) == 0)
        return 0;
    if (info->skillPoints > own.skillPoints)
        return 0;
    if (CheckUnitKindMask(info->unitKindMask, own.unitKind) == 0)
        return 0;
    // A maxLevel of 0 means no upper limit; with 50, level 50 still passes and level 51 fails.
    if (info->maxLevel != 0 && info->maxLevel < own.level)
        return 0;
    return 1;
}

std::unique_ptr<CItemPicture> CItemInfoWindow::LoadBigPicture(uint32_t pictureNumber)
{
    auto known = pictureBytes_.find(pictureNumber);
    if (known == pictureBytes_.end()) {
        // One entry read from the archive, which is not loaded whole.
        const std::string path = textureFolder + kPictureArchive;
        CGameData archive;
        archive.SetFile(path.c_str(), 0, nullptr, 0, 0);
        char name[16];
        // The entry name is the number padded to eight digits: 1234 gives "00001234". Even the ten
        // digits of the largest number fit the buffer.
        std::snprintf(name, sizeof name, "%08u", pictureNumber);
        std::unique_ptr<CGameDataEntry> read(archive.ReadEntry(name));
        std::shared_ptr<const std::string> bytes;
        if (read != nullptr && read->data != nullptr)
            bytes = std::make_shared<const std::string>(read->data, read->size);
        // The whole cache is dropped before the insert, so the iterator taken next stays valid.
        // Pictures already handed out hold their own copies and are not touched.
        if (pictureBytes_.size() >= kPicturesKept)
            pictureBytes_.clear();
        // A failed read is stored as null too, so an item without a picture does not open the
        // archive each time it is pointed at.
        known = pictureBytes_.emplace(pictureNumber, std::move(bytes)).first;
    }
    if (!known->second)
        return nullptr;
    // The picture's own copy: it outlives this window's cache and the window itself.
    const std::string& bytes = *known->second;
    auto entry = std::make_unique<CGameDataEntry>();
    entry->size = uint32_t(bytes.size());
    // The extra byte holds a terminating zero and is not counted in size.
    entry->data = new char[bytes.size() + 1];
    std::memcpy(entry->data, bytes.data(), bytes.size());
    entry->data[bytes.size()] = '\0';
    // The remainder keeps the name to eight digits: 123456789 is written as "23456789".
    std::snprintf(entry->name, sizeof entry->name, "%08u", pictureNumber % 100000000u);
    std::unique_ptr<CItemPicture> picture = MakeItemPicture(std::move(entry));
    // The window is usually restored long before an item is shown, so no later device call would
    // prepare this picture for drawing.
    picture->RestoreDeviceObjects();
    return picture;
}

void CItemInfoWindow::MeasureLines()
{
    // Unused lines and rows are empty and measure 0, so all of them can be walked without the
    // counts. The result sets the frame width and the right limit in ClampPosition.
    widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, Measure(line));
    for (const auto& row : rows)
        widest = std::max(widest, Measure(row));
}

void CItemInfoWindow::RefreshTimedLines()
{
    // A copy: the rewrites register nothing, but keep the walk independent of the list.
    const std::vector<TimedLine> timed = timedLines;
    for (const TimedLine& line : timed) {
        if (line.index < 0 || line.index >= kLines)
            continue;
        if (line.kind == 1)
            AddRemainingTimeLine(line.index, line.source, 0);
        else if (line.kind == 2)
            AddExpiryLine(line.index, 0);
    }
}

void CItemInfoWindow::Render()
{
    CTracedWindow::Render();
    RefreshTimedLines();
    if (shown != 1 || lineCount <= 0 || restored != 1 || canvas == nullptr)
        return;
    SetFonts();
    // With a picture the box grows 70 pixels upward from y, so the texts keep the same places with
    // or without it.
    const int g = bigPicture ? kPictureBand : 0;
    ClampPosition();
    const int width = widest + kFrameMargin;
    // With a picture, 5 lines and 2 rows the frame starts at y - 70 and is 98 + 70 + 48 = 216
    // high.
    RenderFrame(x, y - g, width, (lineCount + rowCount) * kRowHeight + g + kFrameExtraHeight);
    if (lines[0][0] != '\0') {
        // Centred by the width of plainTitle, not of the drawn text: in a box 200 wide, a width of
        // 80 starts at x + 60.
        const int w = MeasureTitle(plainTitle);
        canvas->DrawTextLine(kSlotTitle, float(x + width / 2 - w / 2), float(y + 10), lines[0], kTextColour);
    }
    if (bigPicture) {
        canvas->Flush();   // the frame lies under the picture
        bigPicture->Move(float(x + width / 2 - 42), float(y - g + 15));
        bigPicture->Render();
        if (instance != nullptr && instance->enchantCount != 0) {
            char text[32];
            FormatBounded(text, sizeof text, "\\eEnchant:%d\\e", instance->enchantCount);
            canvas->DrawTextLine(kSlotEnchant, float(x + width / 2 - 27), float(y - g + 57), text, kTextColour);
        }
    }
    for (int i = 1; i < lineCount && i < kLines; ++i)
        if (lines[i][0] != '\0')
            canvas->DrawTextLine(kSlotLine + i - 1, float(x + 5), float(y + kRowHeight * i + 20), lines[i], kTextColour);
    // Rows continue below the lines: after 5 lines, row 0 is at y + 90.
    for (int j = 0; j < kRows; ++j)
        if (rows[j][0] != '\0')
            canvas->DrawTextLine(kSlotRow + j, float(x + 5), float(y + (lineCount + j) * kRowHeight + 20), rows[j],
                                 kTextColour);
}

// Nine pictures in a 3 x 3 grid: one-pixel edges and centre stretched over the box, the
// corners unscaled.
void CItemInfoWindow::RenderFrame(int left, int top, int width, int height)
{
    const float cx[3] = {float(left), float(left + 4), float(left + width - 4)};
    const float cy[3] = {float(top), float(top + 5), float(top + height - 4)};
    // The edge pictures are one pixel across, so the scale equals the size in pixels: at width 100
    // the middle column covers 4 to 96, between two corners of 4.
    const float sx[3] = {1.0f, float(width - 8), 1.0f};
    const float sy[3] = {1.0f, float(height - 9), 1.0f};
    canvas->BeginBatch();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            char name[16];
            // The first digit is the row and the second the column, so "w_whi02" is the top right
            // corner.
            std::snprintf(name, sizeof name, "w_whi%d%d", row, column);
            canvas->DrawImage(name, cx[column], cy[row], 0xFFFFFFFF, nullptr, sx[column], sy[row]);
        }
    }
    canvas->EndBatch();
}
