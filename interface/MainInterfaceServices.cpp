// What the main interface offers the other windows: help overlay and tips, the text
// tooltip, the dragged item, the mission timer, the map names, the pulsing mark, the
// altitude gauge and the blinking menu highlights.
#include "interface/MainInterface.h"

#include "core/services/GameData.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemRecord.h"
#include "interface/HelpWindow.h"
#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/StatusBarValues.h"
#include "windows/community/TargetMenu.h"
#include "windows/items/QuickSlotBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kTextColour = 0xDEDEDE;
enum Slot { kSlotTooltip = 40, kSlotDrawText = 41 };

// Copies at most size - 1 bytes and never splits a double-byte character (a lead byte
// has the high bit set and takes the next byte with it).
void BoundedCopy(char* out, size_t size, const char* text)
{
    size_t n = 0;
    while (text[n] != '\0' && n + 1 < size) {
        const bool lead = (static_cast<unsigned char>(text[n]) & 0x80) != 0;
        if (lead) {
            // Stops before a pair that would not fit with the terminator, and drops a lone lead
            // byte at the end of the text. With size 3, one plain byte followed by a pair copies
            // just the plain byte; with size 4 all three bytes fit.
            if (text[n + 1] == '\0' || n + 2 >= size)
                break;
            n += 2;
        } else {
            ++n;
        }
    }
    std::memcpy(out, text, n);
    out[n] = '\0';
}

} // namespace

void CMainInterface::ShowHelpWindow(int on)
{
    helpWindow = on ? 1 : 0;
    // An existing window is destroyed in both cases, so calling with 1 while help is shown starts
    // it afresh.
    if (helpWindowObject) {
        helpWindowObject->DeleteDeviceObjects();
        helpWindowObject.reset();
    }
    if (!on)
        return;
    helpWindowObject = std::make_unique<CHelpWindow>(this);
    helpWindowObject->SetArchive(archive.get());
    helpWindowObject->InitDeviceObjects();
    helpWindowObject->RestoreDeviceObjects();
    helpWindowObject->StartNewbieHelp();
}

void CMainInterface::ToggleHelpOverlay()
{
    helpOverlay = !helpOverlay;
}

void CMainInterface::RenderHelpOverlay()
{
    if (!helpOverlay || !canvas)
        return;
    const int w = ScreenWidth(), h = ScreenHeight();
    // The two images meet at the screen's centre line: at a width of 1024 the left one starts at
    // 153 and the right one at 512.
    canvas->DrawImage("help00", float(w / 2 - 359), float(h / 2 - 150));
    canvas->DrawImage("help01", float(w / 2), float(h / 2 - 150));
}

// A help line as a tip, unless it is the line shown last; the random lines wait their full
// period again after it.
void CMainInterface::ShowHelpTip(int page, int x, int y)
{
    if (!helpWindowObject || page == helpWindowObject->currentLine)
        return;
    helpWindowObject->ShowHelpTip(x, y, 400, page, 1, 10.0f, nullptr);
    helpWindowObject->lineTimer = CHelpWindow::kLinePeriod;
}

// Stores the text and its position for RenderTextTooltip; a null text hides the tooltip. The
// result differs by path: 0 when cleared, x when the text fits, and the text width when it was
// moved left.
int CMainInterface::SetTextTooltip(int x, int y, const char* text)
{
    if (text == nullptr) {
        tooltipText[0] = '\0';
        return 0;
    }
    BoundedCopy(tooltipText, sizeof tooltipText, text);
    const int width = 6 * int(std::strlen(tooltipText));
    const int w = ScreenWidth();
    // The width counts 6 pixels per byte. On a 1024-pixel screen, 20 bytes at x 1000 would end at
    // 1120, so x becomes 904 and 120 is returned.
    if (x + width > w) {
        x = w - width;
        tooltipX = x;
        tooltipY = y;
        return width;
    }
    tooltipX = x;
    tooltipY = y;
    return x;
}

void CMainInterface::RenderTextTooltip()
{
    if (tooltipText[0] == '\0' || !canvas)
        return;
    const int width = 6 * int(std::strlen(tooltipText));
    DrawTooltipFrame(tooltipX + 10, tooltipY - 15, width);
    canvas->DrawTextLine(kSlotTooltip, float(tooltipX + 10), float(tooltipY - 17), tooltipText, kTextColour);
}

// Draws the frame in three pieces: a left end, a middle stretched to the text width and a right
// end. With a middle image 8 pixels wide, a width of 120 gives a scale of 15.
void CMainInterface::DrawTooltipFrame(int x, int y, int width)
{
    if (!canvas)
        return;
    int pw = 0, ph = 0;
    canvas->ImageSize("boxtip1", &pw, &ph);
    canvas->DrawImage("boxtip0", float(x - 7), float(y - 2));
    // Guards the division when the image's width is not known.
    if (pw > 0)
        canvas->DrawImage("boxtip1", float(x), float(y - 2), 0xFFFFFFFF, nullptr, float(width) / float(pw), 1.0f);
    canvas->DrawImage("boxtip2", float(x + width), float(y - 2));
}

void CMainInterface::DrawText(int x, int y, const char* text)
{
    if (canvas && text != nullptr)
        canvas->DrawTextLine(kSlotDrawText, float(x), float(y), text, kTextColour);
}

// Returns 1 when the drag is set or cleared and 0 when another item is still held. The pointer is
// kept untyped and not owned: kind tells a reader what to cast it to, and the object must outlive
// the drag.
int CMainInterface::SetDragItem(const void* item, const char* iconName, int sourceValue, int sourceSlot, int kind)
{
    if (item == nullptr) {
        dragItem = nullptr;
        dragIcon.clear();
        dragValue = dragSlot = dragKind = 0;
        return 1;
    }
    if (dragItem != nullptr)
        return 0;   // one item at a time
    dragItem = item;
    dragIcon = iconName != nullptr ? iconName : "";
    dragValue = sourceValue;
    dragSlot = sourceSlot;
    dragKind = kind;
    return 1;
}

// The dragged item's icon follows the mouse at scale 1, less the grab offsets. A quick slot
// (kind 3) is drawn by the bar's own picture, window type 12.
void CMainInterface::RenderDragIcon()
{
    if (dragItem == nullptr || dragKind == kQuickSlotDragKind || dragIcon.empty() || !tooltipHost.cursorPoint)
        return;
    int x = 0, y = 0;
    tooltipHost.cursorPoint(&x, &y);
    DrawItemIcon(dragIcon.c_str(), x - dragOffsetX, y - dragOffsetY, 1.0f);
}

// Unlike RenderDragIcon, this draws at the stored slot position and does not ask for the cursor.
void CMainInterface::RenderDraggedSlot()
{
    if (!slotDragShown || !quickSlotBar || quickSlotBar->dragRecord.iconName[0] == '\0')
        return;
    DrawItemIcon(quickSlotBar->dragRecord.iconName, slotDragX, slotDragY, 1.0f);
}

// A start of 0 gives the full time; otherwise the time already passed since start is taken off.
// For 10 minutes, start 5000 and a character time of 5120, the result is 600 - 120 = 480 seconds.
void CMainInterface::StartMissionTimer(int minutes, int start, const char* name)
{
    // The sum is done in 64 bits because minutes times 60 can overflow an int; SaturatedInt then
    // brings it back into range.
    long long seconds = static_cast<long long>(minutes) * 60;
    if (start != 0)
        seconds += static_cast<long long>(start) - (host.characterTime ? host.characterTime() : 0);
    missionSeconds = SaturatedInt(double(seconds));
    missionStart = start;
    BoundedCopy(missionName, sizeof missionName, name != nullptr ? name : "");
    missionTimerRunning = 1;
}

std::string CMainInterface::GetMapName(int mapIndex) const
{
    // The range is tested before the cast to 16 bits, which would otherwise turn 65537 into map 1.
    if (g_pInfoCache == nullptr || mapIndex < 0 || mapIndex > 0xFFFF)
        return std::string();
    const MapInfo* info = g_pInfoCache->GetMapInfo(static_cast<uint16_t>(mapIndex));
    if (info == nullptr)
        return std::string();
    // The length is bounded by the array, since a name that fills it would have no terminator.
    return std::string(info->name, strnlen(info->name, sizeof info->name));
}

void CMainInterface::DrawPulsingMark(float phase)
{
    // Written as a negated comparison so that NaN is refused along with negative phases.
    if (!canvas || !(phase >= 0.0f))
        return;
    const float x = float((ScreenWidth() - 255) / 2), y = float((ScreenHeight() - 35) / 2);
    // Opacity rises to 255 at phase 0.5 and falls back to 0 at phase 1; phases 0.25 and 0.75 both
    // give about 127. Past 1 the value turns negative and is clamped to 0.
    const double alpha = phase <= 0.5f ? phase * 510.0 : (2.0 - 2.0 * phase) * 255.0;
    const int a = std::min(255, std::max(0, SaturatedInt(alpha)));
    // The base image is drawn at full strength, and only the second image over it pulses through
    // its alpha byte.
    canvas->DrawImage("rq_enb", x, y);
    canvas->DrawImage("rq_ent", x, y, uint32_t(a) << 24 | 0xFFFFFF);
}

void CMainInterface::RenderAltitudeGauge(float terrainValue, float sceneValue, float ownHeight)
{
    if (!canvas)
        return;
    int gw = 0, gh = 0;
    if (!canvas->ImageSize("altig", &gw, &gh))
        return;
    float r = (terrainValue + sceneValue) / ownHeight;
    // A ratio that is not positive falls back to the undivided sum: a sum of 300 over a height of
    // -50 gives -6, so r becomes 300.
    if (!(r > 0.0f))
        r = terrainValue + sceneValue;
    // A zero height or a sum that is not positive leaves no pointer position.
    if (!std::isfinite(r) || r <= 0.0f)
        return;
    const float span = float(gh - 23 + 9);
    const int w = ScreenWidth();
    canvas->DrawImage("altig", float(w - 32), 165);
    // The pointer sits at the top for r = 1 and approaches the lower end as r grows. With an image
    // 214 high the span is 200, so r = 2 puts it at 265 and r = 4 at 315.
    canvas->DrawImage("altip", float(w - 37), float(165 + SaturatedInt(span - span / r)));
}

void CMainInterface::RenderMenuHighlights()
{
    // Drawing nothing in the off half of blinkPhase is what makes all the marks below blink
    // together.
    if (!canvas || !blinkPhase)
        return;
    const int w = ScreenWidth(), h = ScreenHeight();
    if (missionHighlight)
        canvas->DrawImage("mnbtn70", float(w - 101), float(h - 22));
    if (characterHighlight)
        canvas->DrawImage("mnbtn71", float(w - 201), float(h - 22));
    // The help window points at the button of a tip page that waits.
    if (helpWindowObject && helpWindowObject->PagePending(1))
        canvas->DrawImage("flash", float(w - 102), float(h - 33));
    if (helpWindowObject && helpWindowObject->PagePending(0))
        canvas->DrawImage("flash", float(w - 202), float(h - 33));
}

namespace {

void PrintLine(const char* text, uint32_t colour)
{
    if (g_pInterfaceRoot != nullptr && g_pInterfaceRoot->printLine)
        g_pInterfaceRoot->printLine(text, colour, 0);
}

}  // namespace

// Tests run in order, and the first that fails prints its reason and returns 0, so the player sees
// one line at most.
int CMainInterface::CanSelectTarget(const TargetCandidate& character)
{
    constexpr uint32_t kRefusal = 0xFFF6;
    const int ownMode = host.characterMode ? host.characterMode() : 0;
    // Only zero against non-zero matters here: modes 1 and 2 count as the same state.
    if ((ownMode != 0) != (character.characterMode != 0)) {
        PrintLine("Difference character state cannot select.", kRefusal);
        return 0;
    }
    if (host.influenceMatches && !host.influenceMatches(character.influence)) {
        PrintLine("Different nation cannot be selected.", kRefusal);
        return 0;
    }
    if (character.shopKind != 0) {
        PrintLine("Cannot be selected while another person is using the private shop.", kRefusal);
        return 0;
    }
    return 1;
}

void CMainInterface::TargetMenuClick(int x, int y)
{
    // A click outside closes the menu whether or not Alt is held; an Alt click can then open it
    // again for another character.
    if (targetMenuShown && (!targetMenu || !targetMenu->Contains(x, y)))
        targetMenuShown = 0;
    if (!altHeld || !host.characterAt || !targetMenu)
        return;
    TargetCandidate character;
    // The selection test runs only when a character was found, so a click on empty space prints no
    // refusal.
    if (!host.characterAt(x, y, character) || !CanSelectTarget(character))
        return;
    if (character.name.empty()) {
        targetMenuShown = 0;
        return;
    }
    targetMenu->Open(character.name.c_str(), character.brigade, character.formation, character.characterMode, x, y);
    targetMenuShown = 1;
    if (g_pInterfaceRoot != nullptr)
        g_pInterfaceRoot->BringWindowToFront(CInterfaceRoot::kTargetMenuWindow);
}

void CMainInterface::AskFormationFlight()
{
    FormationFlightFacts f;
    if (!host.formationFlight || !host.formationFlight(f))
        return;
    if (f.ownEffectState == 1000002 || f.ownEffectState == 1000003)
        return;
    // The first matching condition decides the message, so the order sets which reason wins when
    // several hold. A missing leader returns silently, before the leader's state and distance are
    // read. A distance of exactly 300 is accepted, while NaN is refused.
    const char* refusal = nullptr;
    if (!f.patternSet)
        refusal = "Your formation leader must set a flight pattern.";
    else if (f.positionWrong)
        refusal = "Formation flight position is wrong.";
    else if (f.mode != 2)
        refusal = "You are not a member of the formation. Please check again.";
    else if (f.ownUnitState != 0 || f.ownWeaponMode == 2 || (f.ownAGear && !f.ownAirborne))
        refusal = "Formation flight cannot be performed right now.";
    else if (!f.leaderFound)
        return;
    else if (f.leaderUnitState != 0)
        refusal = "The formation leader cannot currently initiate formation flight.";
    else if (!(f.leaderDistance <= 300.0f))
        refusal = "You are too far away from the formation leader.";
    if (refusal != nullptr) {
        PrintLine(refusal, 0xFFB4FF);
        return;
    }
    if (host.startFormationFlight)
        host.startFormationFlight();
    CloseAllPanels();
}

void CMainInterface::CallAdministrator()
{
    const uint16_t race = host.raceWord ? host.raceWord() : 0;
    // Either bit of 0x180 is enough to go on; with neither set the call ends without a message.
    if ((race & 0x180) == 0 || g_pInterfaceRoot == nullptr || !g_pInterfaceRoot->writeImMessage)
        return;
    // Chat body: the own name in 20 bytes, the text's length with its zero, the text.
    static const char kLine[] = "/BringCallGM";
    // The 20 bytes start as zeros and at most 19 are filled, so the name stays terminated even
    // when cut. With the length byte and the 13 bytes of text, the body is 34 bytes.
    std::vector<uint8_t> body(20, 0);
    const std::string name = host.ownName ? host.ownName() : std::string();
    std::memcpy(body.data(), name.data(), std::min<size_t>(name.size(), 19));
    body.push_back(uint8_t(sizeof kLine));
    body.insert(body.end(), kLine, kLine + sizeof kLine);
    g_pInterfaceRoot->writeImMessage(0x8102, body.data(), body.size());
}

// Records the unique number worn at each position and the armour colour, then raises
// previewRestore; an unbound hook leaves zeros for the positions.
void CMainInterface::CapturePreviewEquipment()
{
    for (int position = 0; position < kPreviewPositions; ++position)
        previewSaved[position] = host.equippedUnique ? host.equippedUnique(position) : 0;
    // Keeps the last two decimal digits and replaces 0 with 1: 205 becomes 5, and 300 becomes 1.
    const uint32_t colour = host.armourColour ? host.armourColour() % 100 : 0;
    previewSavedColour = colour == 0 ? 1 : colour;
    previewRestore = 1;
}

void CMainInterface::ClearPreviewItem(int position)
{
    // Position -1 also wipes the saved equipment, whereas clearing a single position leaves it
    // alone. Other values outside the range are ignored.
    if (position == -1) {
        for (uint64_t& saved : previewSaved)
            saved = 0;
        for (int p = 0; p < kPreviewPositions; ++p)
            DeletePreviewItem(p);
    } else if (position >= 0 && position < kPreviewPositions) {
        DeletePreviewItem(position);
    }
}

void CMainInterface::DeletePreviewItem(int position)
{
    // Taken off the craft first: a restore puts back only what was worn, so a preview over
    // an empty position would otherwise stay on the craft after its item is gone.
    std::shared_ptr<CItemInstance> item = std::move(previewItems[position]);
    // The slot is already empty at this point, and the local pointer keeps the item alive while
    // the hook uses it.
    if (item != nullptr && host.takeOffPreviewItem)
        host.takeOffPreviewItem(*item, position);
}

void CMainInterface::PreviewItem(uint32_t itemNumber, int colour)
{
    const ItemInfo* info = host.itemInfo ? host.itemInfo(itemNumber) : nullptr;
    if (info == nullptr)
        return;
    // Kinds from 17 up mount nothing and can only change the armour colour; a colour of -1 leaves
    // it as it is.
    if (info->kind >= 17) {
        if (colour != -1 && host.setArmourColour)
            host.setArmourColour(uint32_t(colour));
        return;
    }
    const bool armour = info->kind == 16;
    // Kinds up to 7 go to position 2, kinds 8 to 15 to position 4 and kind 16, the armour, to
    // position 5.
    const int position = info->kind <= 7 ? 2 : armour ? 5 : 4;
    ItemRecord record;
    std::memset(&record, 0, sizeof record);
    record.kind = info->kind;
    record.itemNumber = itemNumber;
    record.wear = 1;
    record.count = armour ? 1 : int32_t(info->stackUnit);
    record.windowPosition = position;
    // The new item is mounted before the one it replaces is deleted, so the craft never
    // holds a deleted item in between.
    std::shared_ptr<CItemInstance> item = host.mountPreviewItem ? host.mountPreviewItem(record) : nullptr;
    if (armour && host.setArmourColour)
        host.setArmourColour(0);
    previewItems[position] = std::move(item);
}
