/*
 * Keeps two lists, items in use and running skills, and draws them as a single row of icons with
 * time texts. Each Render first fills in missing item records, then counts the items down, then
 * draws items and after them skills, which continue the same slot counter. Item time is counted
 * here, while a skill's state and time are read afresh through the host on each frame. The host
 * hooks are the link to the application, and each is tested for being bound before it is called.
 * Separately from the row, the Place methods compute a world matrix that RenderGroundTarget hands
 * to the host.
 */
#include "interface/TimedItemBar.h"

#include "gamedata/InfoRecords.h"
#include "interface/HudCanvas.h"
#include "interface/MainInterface.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

std::function<void(CTimedItemBar*)> g_bindTimedItemBar;

namespace {

// Same value as Win32's WM_MOUSEMOVE, whose lParam packs x in the low word and y in the high word.
constexpr uint32_t kTimedBarMouseMove = 0x0200;
constexpr uint32_t kTimedBarTooltipColour = 0xFFFFFF;
constexpr float kGroundTargetTilt = -1.5707964f;
constexpr int kTimedSkillActive = 4;

// An item's icon is its record's picture number; a skill's that number rounded down to tens.
void TimedIconName(uint32_t number, char (&out)[20])
{
    // Padded with zeros to eight digits, so 1230 becomes 00001230. A ten-digit number still fits
    // the buffer.
    std::snprintf(out, sizeof out, "%08u", unsigned(number));
}

// Decides whether a skill gets a slot in this frame. State 4 is steady, and states other than 0, 2
// and 3 are hidden. For those three the parity of the tenths of a second decides: 250 ms left
// gives 2 and hides the skill, 150 ms gives 1 and shows it.
bool TimedSkillShown(const CTimedItemBar::SkillView& view)
{
    if (view.state == kTimedSkillActive)
        return true;
    if (view.state != 0 && view.state != 2 && view.state != 3)
        return false;
    // A waiting skill blinks every 100 ms.
    return (int64_t(view.remainingMs) / 100) % 2 != 0;
}

}  // namespace

CTimedItemBar::CTimedItemBar(CNodeBase* parent) : CTracedWindow("CTimedItemBar", parent)
{
    // The binder runs only here, so it has to be set before the bar is constructed; a bar made
    // earlier keeps the hooks it has.
    if (g_bindTimedItemBar)
        g_bindTimedItemBar(this);
}

CTimedItemBar::~CTimedItemBar() = default;

// ---- skills -----------------------------------------------------------------------------

void CTimedItemBar::AddSkill(uint32_t skillNumber, int32_t skillKind, int64_t key)
{
    if (skillKind == 0 || skillKind == 1)
        return;
    skills.push_back({skillNumber, skillKind, key});
}

void CTimedItemBar::RemoveSkill(uint32_t skillNumber, int64_t key)
{
    // Dropping the last digit lets any level match: 1237 and 1231 both reduce to 1230.
    const uint32_t base = skillNumber / 10 * 10;
    for (auto it = skills.begin(); it != skills.end(); ++it) {
        if (it->skillNumber / 10 * 10 != base)
            continue;
        if (key != 0 && key != -1 && it->key != key)
            continue;
        // The erase invalidates the iterator, so the search has to end here. A second entry of the
        // same skill stays listed.
        skills.erase(it);
        return;
    }
}

// ---- items in use -----------------------------------------------------------------------

bool CTimedItemBar::RaisesOwnCraft(const ItemInfo& record)
{
    // Only the first option decides, yet ApplyParameters then passes on every option of the
    // record.
    const uint8_t code = record.options[0].code;
    return (code >= 20 && code <= 25) || code == 166;
}

// Adding and removing run through the same test and the same pairs, so a removal undoes exactly
// what the addition sent, provided the record is unchanged in between.
void CTimedItemBar::ApplyParameters(const ItemInfo& record, bool on)
{
    if (!RaisesOwnCraft(record) || !host.craftParameter)
        return;
    for (const ItemOption& option : record.options)
        host.craftParameter(option.code, option.value, on);
}

void CTimedItemBar::AddUsingItem(uint32_t itemNumber, const ItemInfo* record, uint64_t uniqueNumber,
                                 uint32_t remainingSeconds)
{
    UsingItemEntry entry;
    entry.itemNumber = itemNumber;
    entry.record = record;
    entry.uniqueNumber = uniqueNumber;
    entry.remaining = float(remainingSeconds);
    if (record != nullptr) {
        ApplyParameters(*record, true);
        // Marks the record as handled even if its options do not act on the craft; on removal
        // ApplyParameters repeats its test and sends nothing for such a record.
        entry.paramsApplied = 1;
    }
    items.push_back(entry);
}

void CTimedItemBar::RemoveUsingItem(uint32_t itemNumber)
{
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->itemNumber != itemNumber)
            continue;
        // An entry whose record never arrived has added nothing, so there is nothing to take off.
        if (it->record != nullptr && it->paramsApplied)
            ApplyParameters(*it->record, false);
        items.erase(it);
        return;
    }
}

// An entry added before the cache knew its item takes the record once it arrives.
void CTimedItemBar::ResolveRecords()
{
    for (UsingItemEntry& entry : items) {
        if (entry.record != nullptr || !host.itemRecord)
            continue;
        entry.record = host.itemRecord(entry.itemNumber);
        // The flag keeps the pairs from being added twice. While the host still returns null the
        // entry is asked for again on the next frame.
        if (entry.record != nullptr && !entry.paramsApplied) {
            ApplyParameters(*entry.record, true);
            entry.paramsApplied = 1;
        }
    }
}

// ---- time texts -------------------------------------------------------------------------

bool CTimedItemBar::ItemTimeText(int t, char* out, size_t size, uint32_t* colour)
{
    // The limits join without a gap: 5940 s still reads 99min, while 5941 s gives 5941 / 3600 + 1
    // = 2hr. Minutes round up, so 61 s reads 2min and 60 s reads 1min. A negative time yields an
    // empty text and leaves the colour untouched.
    if (t >= 5941) {
        std::snprintf(out, size, "%dhr.", t / 3600 + 1);
        *colour = kMinutesColour;
    } else if (t >= 60) {
        std::snprintf(out, size, "%dmin", (t + 59) / 60);
        *colour = kMinutesColour;
    } else if (t >= 0) {
        std::snprintf(out, size, "%2dsec", t);
        *colour = kSecondsColour;
    } else {
        if (size > 0)
            out[0] = '\0';
        return false;
    }
    return true;
}

void CTimedItemBar::SkillTimeText(int n, char* out, size_t size, uint32_t* colour)
{
    // Minutes round down here, unlike the item texts: 119 reads 1min. From 5940 on the text stays
    // at 99min.
    if (n >= 5940) {
        std::snprintf(out, size, "%dmin", 99);
        *colour = kMinutesColour;
    } else if (n >= 60) {
        std::snprintf(out, size, "%dmin", n / 60);
        *colour = kMinutesColour;
    } else {
        std::snprintf(out, size, "%2dsec", n);
        *colour = kSecondsColour;
    }
}

int CTimedItemBar::TextOffset(const char* text)
{
    int digits = 0;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p >= '0' && *p <= '9')
            ++digits;
    // Counts digits rather than characters, so the padded " 5sec" stays in place while "12sec"
    // moves left.
    return digits >= 2 ? -3 : 0;
}

// Pushes one text and one colour per entry, even for an expired one, because Render indexes both
// vectors by item index. Hooks called from this loop must not add or remove items, since that
// would invalidate the iteration.
void CTimedItemBar::StepItems(float dt, std::vector<std::string>* texts, std::vector<uint32_t>* colours)
{
    for (UsingItemEntry& entry : items) {
        // The cast cuts toward zero, so -0.5 still counts as 0 and shows " 0sec". The expiry is
        // reported once the value has reached -1 or less.
        const int t = int(entry.remaining);   // whole seconds, read before the decrease
        entry.remaining -= dt;
        if (host.addUsedTime)
            host.addUsedTime(entry.uniqueNumber, dt);
        char text[16];
        uint32_t colour = 0;
        if (!ItemTimeText(t, text, sizeof text, &colour) && !entry.reported) {
            // Once per entry; the server's delete takes the entry off.
            entry.reported = 1;
            if (host.sendExpire)
                host.sendExpire(entry.uniqueNumber);
        }
        if (texts != nullptr)
            texts->push_back(text);
        if (colours != nullptr)
            colours->push_back(colour);
    }
}

// ---- drawing ----------------------------------------------------------------------------

void CTimedItemBar::Render()
{
    CTracedWindow::Render();
    ResolveRecords();
    // Without a main interface the step is zero and no time runs off.
    const float dt = g_pMainInterface != nullptr ? g_pMainInterface->ElapsedSeconds() : 0.0f;
    std::vector<std::string> texts;
    std::vector<uint32_t> colours;
    // Runs before the canvas test, so items count down and expire even when there is nothing to
    // draw on.
    StepItems(dt, &texts, &colours);
    CHudCanvas* canvas = MainHudCanvas();
    if (canvas == nullptr)
        return;
    // The row is one batch: its icons (cells of the icon atlas) and time lines (pieces of
    // the line atlas) share the canvas's pass in the order drawn, instead of a pass and a
    // text draw per item; a long line's end still lies under the next icon.
    canvas->BeginBatch();
    const char* tooltip = nullptr;
    int slot = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const ItemInfo* record = items[i].record;
        if (record == nullptr)
            continue;   // drawn once the cache knows the item
        // The slot counter advances only for drawn items, so an unresolved entry leaves no gap.
        // The third drawn icon stands at 180 + 24 * 2 = 228.
        const int x = kFirstX + kSlotWidth * slot++;
        char icon[20];
        TimedIconName(record->modelNumber, icon);
        g_pMainInterface->DrawItemIcon(icon, x, kIconY, kIconScale);
        // Text slots follow the entry's index, not its place in the row, and repeat after 100
        // entries. An expired item keeps its icon but has no time line.
        if (!texts[i].empty())
            DrawTimeLine(*canvas, kItemSlotBase + int(i % kSlotsPerKind), x, texts[i].c_str(), colours[i]);
        // Both edges count, so at mouseX 204 the icons at 180 and 204 both match and the later one
        // names the tooltip.
        if (x <= mouseX && mouseX <= x + kSlotWidth && mouseY <= kSlotWidth)
            tooltip = record->name;
    }
    RenderSkills(&slot, &tooltip);
    // Drawn after all icons, so the tooltip lies over the row.
    if (tooltip != nullptr)
        RenderTooltip(*canvas, tooltip);
    canvas->EndBatch();
}

void CTimedItemBar::DrawTimeLine(CHudCanvas& canvas, int slot, int x, const char* text, uint32_t colour)
{
    canvas.SetTextFont(slot, 8, 4, 1, 256, 32);
    canvas.DrawTextLine(slot, float(x + TextOffset(text)), float(kTextY), text, colour);
}

void CTimedItemBar::RenderTooltip(CHudCanvas& canvas, const char* tooltip)
{
    char name[64];
    // The precision bounds the read to the size of a record's name field, so a name that fills it
    // without a terminator is not overrun. The copy is cut at 63 characters.
    std::snprintf(name, sizeof name, "%.*s", int(strnlen(tooltip, sizeof ItemInfo::name)), tooltip);
    canvas.SetTextFont(kTooltipSlot, 9, 4, 0, 256, 32);
    const int w = canvas.TextWidthInSlot(kTooltipSlot, name);
    // The measured width places frame and text to the left of the pointer, ending 10 pixels before
    // it.
    g_pMainInterface->DrawTooltipFrame(mouseX - w - 10, mouseY, w);
    canvas.DrawTextLine(kTooltipSlot, float(mouseX - w - 10), float(mouseY - 2), name, kTimedBarTooltipColour);
}

void CTimedItemBar::RenderSkills(int* slot, const char** tooltip)
{
    CHudCanvas* canvas = MainHudCanvas();
    for (size_t i = 0; i < skills.size(); ++i) {
        SkillView view;
        // A skill the host does not know, or one in the dark half of its blink, takes no slot.
        if (!host.skillView || !host.skillView(skills[i].skillNumber, skills[i].key, view) || !TimedSkillShown(view))
            continue;
        // The slot is taken before the preparing test below, so an icon left out there leaves a
        // gap and the ones after it do not move.
        const int x = kFirstX + kSlotWidth * (*slot)++;
        // While preparing, the icon is left out one step in four of 300 ms.
        if (view.phaseMs < 0.0f && (int64_t(view.phaseMs / 300.0f) % 4) == 0)
            continue;
        char icon[20];
        TimedIconName(view.iconNumber / 10 * 10, icon);
        g_pMainInterface->DrawItemIcon(icon, x, kIconY, kIconScale);
        if (skills[i].skillKind == 2) {
            char text[16];
            uint32_t colour = 0;
            // Adding one makes a started second count in full: 500 ms left reads " 1sec", and
            // 59500 ms gives 60 and reads 1min.
            SkillTimeText(int(int64_t(view.remainingMs) / 1000 + 1), text, sizeof text, &colour);
            DrawTimeLine(*canvas, kSkillSlotBase + int(i % kSlotsPerKind), x, text, colour);
        }
        if (view.name != nullptr && x <= mouseX && mouseX <= x + kSlotWidth && mouseY <= kSlotWidth)
            *tooltip = view.name;
    }
}

int CTimedItemBar::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    if (message == kTimedBarMouseMove && (!items.empty() || !skills.empty())) {
        // The words are taken unsigned, so a coordinate of -1 becomes 65535 and hits no icon.
        mouseX = int(uint32_t(lParam) & 0xFFFF);
        mouseY = int((uint32_t(lParam) >> 16) & 0xFFFF);
    }
    return kPassed;
}

// ---- ground target ----------------------------------------------------------------------

// Lies flat at the point, its forward axis pointing away from the own craft. A point
// straight under the craft keeps the last direction.
void CTimedItemBar::PlaceGroundTarget(float x, float y, float z)
{
    // Without the hook the own position equals the point, the difference is zero and the last
    // direction stays.
    const Vec3 own = host.ownPosition ? host.ownPosition() : Vec3{x, y, z};
    groundTargetForward = Vec3Normalize(Vec3{x - own.x, 0.0f, z - own.z}, groundTargetForward);
    const Vec3 eye{x, y, z};
    Mat4 inverse;
    // The inverse of a view matrix placed at the point is the world matrix that puts the marker
    // there. If no inverse exists, the previous matrix stays.
    if (MatInverse(MatLookAtLH(eye, eye + groundTargetForward, Vec3{0.0f, -1.0f, 0.0f}), &inverse))
        groundTargetMatrix = inverse;
}

// Stands upright at the point, facing the own craft.
void CTimedItemBar::PlaceGroundTargetTilted(float x, float y, float z)
{
    const Vec3 own = host.ownPosition ? host.ownPosition() : Vec3{x, y, z};
    // Height counts here, unlike in PlaceGroundTarget, so the marker leans with the line from the
    // craft to the point.
    groundTargetForward = Vec3Normalize(Vec3{x - own.x, y - own.y, z - own.z}, groundTargetForward);
    const Vec3 eye{x, y, z};
    const Mat4 view = MatLookAtLH(eye, eye + groundTargetForward, Vec3{0.0f, -1.0f, 0.0f});
    Mat4 inverse;
    // The quarter turn about the x axis is applied after the view and before inverting, so the
    // world matrix carries its opposite.
    if (MatInverse(MatMultiply(view, MatRotationAxis(Vec3{1.0f, 0.0f, 0.0f}, kGroundTargetTilt)), &inverse))
        groundTargetMatrix = inverse;
}

void CTimedItemBar::RenderGroundTarget()
{
    if (host.drawGroundTarget)
        host.drawGroundTarget(groundTargetMatrix);
}
