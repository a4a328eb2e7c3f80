/*
 * Draws and runs a paged bar of 24 item and skill shortcuts, and reaches the rest of the client
 * through optional host hooks. A slot is the index page * kSlots + slot into four parallel arrays
 * (number, unique, kind, name), which must change together. LoadSlots fills them from the saved
 * settings and SetSlot from drops; held keys in Tick and double clicks in WndProc both end in
 * UseSlot. A drag begins in StartSlotDrag, which empties the slot and keeps its entry in
 * savedEntry. It finishes through SetSlot and EndSlotDrag, or through CancelDrag, which puts the
 * entry back.
 */
#include "windows/items/QuickSlotBar.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemKind.h"
#include "interface/HudCanvas.h"

#include <cstdio>
#include <cstring>

CQuickSlotBar* g_pQuickSlotBar = nullptr;

namespace
{
// The Windows message numbers that WndProc compares against; the platform fixes the values.
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftDown = 0x0201;
constexpr uint32_t kLeftUp = 0x0202;
constexpr uint32_t kLeftDoubleClick = 0x0203;
constexpr uint32_t kRightDown = 0x0204;
constexpr uintptr_t kTab = 9;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kMinutesColour = 0x00FFFF;

// The icon entry of an item: "%08d" of its model number rounded down to tens.
void IconName(const ItemInfo& info, char (&out)[20])
{
    // Integer division drops the last digit: model 1234567 becomes 1234560 and gives "01234560".
    // The buffer of 20 holds the longest 32-bit value with its terminator.
    std::snprintf(out, sizeof out, "%08u", unsigned(info.modelNumber / 10 * 10));
}
}  // namespace

CQuickSlotBar::CQuickSlotBar(CNodeBase* parent) : CTracedWindow("CQuickSlotBar", parent)
{
    // The most recently constructed bar becomes the global one.
    g_pQuickSlotBar = this;
}

CQuickSlotBar::~CQuickSlotBar()
{
    // Clears the global only if it still points here, so destroying an older bar does not
    // unregister a newer one.
    if (g_pQuickSlotBar == this)
        g_pQuickSlotBar = nullptr;
}

// ---- slots ------------------------------------------------------------------------------

int32_t CQuickSlotBar::HeldNumber(int index) const
{
    // An index out of range reads as 0, the same answer as an empty slot.
    return index >= 0 && index < 24 ? number[index] : 0;
}

// Does not check the index, so callers must pass 0 to 23. An empty slot, an unset hook and an
// unknown number can all give null.
const ItemInfo* CQuickSlotBar::Info(int index) const
{
    if (number[index] == 0 || !host.itemInfo)
        return nullptr;
    return host.itemInfo(uint32_t(number[index]));
}

// Resets all four arrays for the slot, since a leftover kind or name would be read with the next
// number.
void CQuickSlotBar::ClearSlot(int index)
{
    if (index < 0 || index >= 24)
        return;
    number[index] = 0;
    unique[index] = 0;
    kind[index] = 0;
    name[index].clear();
}

// Writes an entry into a slot, or empties it when the number is 0. While swapPending is set the
// call is also the second half of a drag within the bar, so it must run before EndSlotDrag resets
// the source.
void CQuickSlotBar::SetSlot(int index, int32_t slotNumber, uint64_t slotUnique)
{
    if (index < 0 || index >= 24)
        return;
    if (slotNumber == 0) {
        // Emptying ends a swap too: a slot dragged off the bar leaves nothing to exchange,
        // and the next drop must not move another slot's entry into its place.
        ClearSlot(index);
        savedEntry = {};
        savedName.clear();
        swapPending = 0;
        return;
    }
    // Example: A was carried from index 2 and is dropped on index 5, which holds B. Index 2 takes
    // B, index 5 is cleared, and A is written to index 5 below. Dropping on the source itself also
    // works, because that slot was emptied when the drag began.
    if (swapPending) {
        // A slot of this bar is being dropped: the slot it came from takes what the target
        // held (nothing when the target was empty, which makes the drop a move).
        const int source = sourcePage * kSlots + sourceSlot;
        number[source] = number[index];
        unique[source] = unique[index];
        kind[source] = kind[index];
        name[source] = name[index];
        ClearSlot(index);
        swapPending = 0;
        sourcePage = sourceSlot = 0;
    }
    // One entry per item and page.
    const int first = index / kSlots * kSlots;
    // Runs after the exchange and compares unique keys on the target's page. The slot a drag came
    // from was emptied at its start, so the carried entry does not meet its own old copy here.
    for (int k = first; k < first + kSlots; ++k)
        if (number[k] != 0 && unique[k] == slotUnique)
            return;
    number[index] = slotNumber;
    unique[index] = slotUnique;
    // Kind and name are reset first, so a number without a record keeps kind 0 and an empty name
    // rather than those of the previous entry.
    kind[index] = 0;
    name[index].clear();
    if (const ItemInfo* info = Info(index)) {
        kind[index] = info->kind;
        // strnlen bounds the copy to the field, so a name that fills it without a terminator is
        // not read past its end.
        name[index] = std::string(info->name, strnlen(info->name, sizeof info->name));
    }
    savedEntry = {};
    savedName.clear();
}

void CQuickSlotBar::LoadSlots(const CharacterEnv& env)
{
    // Works on a copy, so the key corrections made by the other overload do not reach the caller's
    // settings. The copy is not const, which makes the call pick that overload instead of this one
    // again.
    CharacterEnv copy = env;
    LoadSlots(copy);
}

void CQuickSlotBar::LoadSlots(CharacterEnv& env)
{
    for (int i = 0; i < 24; ++i) {
        // A zero key marks an unused setting. It is skipped without clearing, so whatever the slot
        // already holds stays.
        if (env.slotUnique[i] == 0)
            continue;
        const ItemInfo* info =
            host.itemInfo && env.slotNumber[i] != 0 ? host.itemInfo(uint32_t(env.slotNumber[i])) : nullptr;
        if (info == nullptr) {
            // Without a record the settings' number and key are kept as they are.
            if (!host.itemInfo) {
                number[i] = env.slotNumber[i];
                unique[i] = env.slotUnique[i];
            }
            continue;
        }
        uint64_t key = env.slotUnique[i];
        // Skills are not looked up in the store. An item whose key is no longer held is dropped,
        // unless it is countable and the store has another stack of the same number; the slot then
        // takes that stack's key, and the settings are corrected with it.
        if (!IsSkillKind(info->kind)) {
            const bool held = host.storeHolds && host.storeHolds(key);
            if (!held) {
                uint64_t first = 0;
                if (!(IsCountableItemKind(info->kind) && host.storeFirstOfNumber &&
                      host.storeFirstOfNumber(uint32_t(env.slotNumber[i]), &first)))
                    continue;
                key = first;
                env.slotUnique[i] = first;
            }
        }
        number[i] = env.slotNumber[i];
        unique[i] = key;
        kind[i] = info->kind;
        name[i].clear();
    }
}

// Kinds below 40 are usable while the store holds their key, skills while they are owned, and
// other kinds not at all. An unset hook counts as no. Render skips unusable slots, so such an
// entry can stay in the arrays without being drawn.
bool CQuickSlotBar::IsUsable(int index) const
{
    if (index < 0 || index >= 24 || number[index] == 0)
        return false;
    if (kind[index] < 40)
        return host.storeHolds && host.storeHolds(unique[index]);
    if (IsSkillKind(kind[index]))
        return host.skillOwned && host.skillOwned(uint32_t(number[index]));
    return false;
}

void CQuickSlotBar::UseSlot(int usePage, int slot)
{
    const int index = usePage * kSlots + slot;
    // The page and slot are checked separately because a slot past the end of a page would
    // otherwise give a valid index on the next one. IsUsable comes last, after the range is known
    // to be good.
    if (usePage < 0 || usePage >= kPages || slot < 0 || slot >= kSlots || !IsUsable(index))
        return;
    if (kind[index] < 40) {
        // An open private shop blocks items but not skills; text focus below blocks skills.
        if (host.privateShopOpen && host.privateShopOpen())
            return;
        const ItemInfo* info = Info(index);
        if (info == nullptr || (IsCountableItemKind(info->kind) && !(host.storeHolds && host.storeHolds(unique[index])))) {
            ClearSlot(index);
            return;
        }
        if (host.useItem)
            host.useItem(unique[index], uint32_t(number[index]));
    } else if (IsSkillKind(kind[index])) {
        if (host.textFocus && host.textFocus())
            return;
        if (host.useSkill)
            host.useSkill(uint32_t(number[index]));
    } else {
        return;
    }
    // Reached only when the use went through to the hooks; the refusals above return earlier and
    // cost no waiting time.
    coolDown = kUseCoolDown;
}

// ---- layout -----------------------------------------------------------------------------

void CQuickSlotBar::Place()
{
    // Without a canvas an 800 by 600 screen is assumed, which puts barY at 566. The result stands
    // until InvalidateDeviceObjects clears positioned.
    const int w = canvas != nullptr ? canvas->ScreenWidth() : 800;
    const int h = canvas != nullptr ? canvas->ScreenHeight() : 600;
    barX = (w - kWidth) / 2;
    barY = h - 34;
    positioned = 1;
}

int32_t CQuickSlotBar::RestoreDeviceObjects()
{
    CTracedWindow::RestoreDeviceObjects();
    if (!positioned)
        Place();
    return 0;
}

int32_t CQuickSlotBar::InvalidateDeviceObjects()
{
    CTracedWindow::InvalidateDeviceObjects();
    // Makes the next RestoreDeviceObjects or Render place the bar again, as the screen size may
    // have changed by then.
    positioned = 0;
    return 0;
}

int CQuickSlotBar::IsPointOnBar(int x, int y) const
{
    // All four edges are exclusive: a point exactly at barX or barY is off the bar.
    return barX < x && x < barX + kWidth && barY < y && y < barY + kHeight ? 1 : 0;
}

int CQuickSlotBar::SlotAt(int x, int y) const
{
    // The negative offset has to be refused before dividing, because integer division rounds
    // toward zero and -1 / 32 would count as slot 0.
    if (!(barY < y && y < barY + kHeight) || x - barX - 1 < 0)
        return -1;
    // Each slot is 32 pixels wide, starting one pixel in: barX + 32 is still slot 0 and barX + 33
    // is slot 1. Points right of the last slot give -1.
    const int slot = (x - barX - 1) / 32;
    return slot < kSlots ? slot : -1;
}

std::string CQuickSlotBar::SkillTimeText(float remainingMs, uint32_t* colour)
{
    // Counts the running second as a whole one, so 500 ms shows " 1sec" and 58999 ms shows
    // "59sec", while 59000 ms already reaches 60 and shows "1min". From 5940 seconds, which is 99
    // minutes, the text stays at "99min".
    const int seconds = int(remainingMs) / 1000 + 1;
    char text[16];
    if (seconds >= 5940) {
        std::snprintf(text, sizeof text, "%dmin", 99);
        *colour = kMinutesColour;
    } else if (seconds >= 60) {
        std::snprintf(text, sizeof text, "%dmin", seconds / 60);
        *colour = kMinutesColour;
    } else {
        std::snprintf(text, sizeof text, "%2dsec", seconds);
        *colour = kWhite;
    }
    return text;
}

// ---- drawing ----------------------------------------------------------------------------

void CQuickSlotBar::Render()
{
    CTracedWindow::Render();
    if (canvas == nullptr)
        return;
    if (!positioned)
        Place();
    canvas->DrawImage("mnQSlot", float(barX), float(barY));
    for (int slot = 0; slot < kSlots; ++slot) {
        const int index = page * kSlots + slot;
        if (!IsUsable(index))
            continue;
        const ItemInfo* info = Info(index);
        if (info != nullptr && host.drawIcon) {
            char icon[20];
            IconName(*info, icon);
            host.drawIcon(icon, barX + 32 * slot + 1, barY + 1);
        }
        if (IsSkillKind(kind[index])) {
            if (host.skillBlocked && host.skillBlocked(uint32_t(number[index])))
                canvas->DrawImage("diskill", float(barX + 32 * slot), float(barY));
            float remaining = 0.0f;
            if (host.skillRemaining && host.skillRemaining(uint32_t(number[index]), &remaining)) {
                uint32_t colour = kWhite;
                const std::string text = SkillTimeText(remaining, &colour);
                canvas->DrawTextLine(TextSlot(slot), float(barX + 32 * slot), float(barY - 1), text.c_str(), colour);
            }
        } else if (IsCountableItemKind(kind[index]) && host.storeCount) {
            // A single piece shows no number. Six pixels per digit keep the right edge at 27
            // pixels into the slot: 5 starts at 21 and 12 starts at 15.
            const int count = host.storeCount(unique[index]);
            if (count > 1) {
                char text[16];
                const int digits = std::snprintf(text, sizeof text, "%d", count);
                canvas->DrawTextLine(TextSlot(slot), float(barX + 32 * slot + 27 - 6 * digits), float(barY - 1),
                                     text, kWhite);
            }
        }
    }
    // The buffer is sized for the longest int with its sign and terminator. The page is stored
    // from 0 and shown from 1.
    char pageText[sizeof "-2147483648"];
    std::snprintf(pageText, sizeof pageText, "%d", page + 1);
    canvas->DrawTextLine(TextSlot(8), float(barX + 261), float(barY + 8), pageText, kWhite);
    canvas->DrawImage("mnQSlotN", float(barX), float(barY));
    char arrow[16];
    // The arrow's state is part of the image name: state 3 draws "mnQup03". The states in use are
    // 0 under the mouse, 1 pressed and 3 at rest.
    std::snprintf(arrow, sizeof arrow, "mnQup%02d", upState);
    canvas->DrawImage(arrow, float(barX + 260), float(barY));
    std::snprintf(arrow, sizeof arrow, "mnQdn%02d", downState);
    canvas->DrawImage(arrow, float(barX + 260), float(barY + 23));
    // The dragged slot's picture follows the mouse, less where in the slot the drag began.
    if (host.dragPicture) {
        int cx = 0, cy = 0;
        if (draggedSlot >= 0 && dragRecord.iconName[0] != '\0' && host.cursorPoint) {
            host.cursorPoint(&cx, &cy);
            host.dragPicture(1, cx - dragOffsetX, cy - dragOffsetY);
        } else {
            host.dragPicture(0, 0, 0);
        }
    }
}

// ---- the number keys ----------------------------------------------------------------------

void CQuickSlotBar::Tick()
{
    CTracedWindow::Tick();
    // Runs down even while the keys are blocked below. Without a frame time nothing is subtracted.
    if (coolDown > 0.0f)
        coolDown -= host.frameSeconds ? host.frameSeconds() : 0.0f;
    // The number keys need cityFrameExists to be set and true. The other hooks block when they
    // answer true, and count as false when unset.
    if ((host.buildingOpen && host.buildingOpen()) || !(host.cityFrameExists && host.cityFrameExists()) ||
        (host.tradeInProgress && host.tradeInProgress()) || (host.textFocus && host.textFocus()) ||
        (host.flyingState && host.flyingState()) || coolDown > 0.0f)
        return;
    if (!host.keyHeld)
        return;
    // Key 1 asks for code 2 and uses slot 0 of the current page, key 2 asks for code 3 and uses
    // slot 1. A key kept down repeats each time the cooldown has run out.
    for (int key = 1; key <= kSlots; ++key)
        if (host.keyHeld(key + 1))
            UseSlot(page, key - 1);
}

// ---- input ------------------------------------------------------------------------------

int CQuickSlotBar::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    if (message == kKeyDown && wParam == kTab) {
        // Puts a carried entry back into its slot before the page turns. Tab wraps from the last
        // page to the first, unlike the arrows.
        CancelDrag();
        page = (page + 1) % kPages;
        downState = 1;
        return kPassed;
    }
    if (message == kKeyUp && wParam == kTab) {
        downState = 3;
        return kPassed;
    }
    // The halves of lParam are signed 16-bit values: 0xFFFF must read as -1, not 65535, for points
    // left of or above the window.
    int x = int(int16_t(lParam & 0xFFFF));
    int y = int(int16_t((lParam >> 16) & 0xFFFF));
    if (message == kMouseMove || message == kLeftDown || message == kLeftUp || message == kLeftDoubleClick ||
        message == kRightDown) {
        if (host.mirrorPoint)
            host.mirrorPoint(&x, &y);
    } else {
        return kPassed;
    }
    const int slot = IsPointOnBar(x, y) ? SlotAt(x, y) : -1;
    const int index = slot >= 0 ? page * kSlots + slot : -1;
    // The arrow rectangles appear with the same numbers in OnButtonDown and OnButtonUp and match
    // where Render draws the arrows; a change of layout has to reach all of them.
    const bool onUp = barX + 260 < x && x < barX + 268 && barY < y && y < barY + 8;
    const bool onDown = barX + 260 < x && x < barX + 268 && barY + 23 < y && y < barY + 31;
    switch (message) {
    case kMouseMove:
        // Any move while a slot is carried arms the drop. OnButtonUp uses this to tell a real drag
        // from a press and release in place.
        if (MainDragKind() == 3)
            dropPending = 1;
        if (index >= 0 && number[index] != 0) {
            char text[96];
            if (kind[index] < 40 && IsCountableItemKind(kind[index]))
                std::snprintf(text, sizeof text, "%s (%d pieces)", name[index].c_str(),
                              host.storeCount ? host.storeCount(unique[index]) : 0);
            else
                std::snprintf(text, sizeof text, "%s", name[index].c_str());
            // Shifts the tooltip left by its estimated width, 6.5 pixels a character plus 7, and
            // 10 more: ten characters give 72, so it starts at x - 82.
            const int characters = int(std::strlen(text));
            if (host.textTooltip)
                host.textTooltip(x - 10 - int(characters * 6.5f + 7.0f), y + 13, text);
            return kConsumed;
        }
        if (host.textTooltip)
            host.textTooltip(0, 0, "");
        upState = onUp ? 0 : 3;
        downState = onDown ? 0 : 3;
        return kPassed;
    case kLeftDown:
        return OnButtonDown(x, y, slot);
    case kLeftUp:
        return OnButtonUp(x, y, slot);
    case kLeftDoubleClick:
        if (index >= 0 && number[index] != 0)
            UseSlot(page, slot);
        return kPassed;
    case kRightDown:
        // Like rearranging, removing an entry by right click needs an open side panel, so a stray
        // click during play changes nothing.
        if (index >= 0 && number[index] != 0 && host.sidePanelOpen && host.sidePanelOpen())
            ClearSlot(index);
        return kPassed;
    default:
        return kPassed;
    }
}

// ---- dragging ---------------------------------------------------------------------------

int CQuickSlotBar::MainDragKind() const
{
    return host.mainDragKind ? host.mainDragKind() : 0;
}

int CQuickSlotBar::OnButtonDown(int x, int y, int slot)
{
    if (IsPointOnBar(x, y)) {
        // Slots are only rearranged while a side panel (the inventory among them) is open.
        if (!(host.sidePanelOpen && host.sidePanelOpen()))
            return kPassed;
        const int index = slot >= 0 ? page * kSlots + slot : -1;
        if (index >= 0 && number[index] != 0 && kind[index] < 40 &&
            !(host.privateShopOpen && host.privateShopOpen()) && IsCountableItemKind(kind[index]) &&
            Info(index) != nullptr && !(host.storeHolds && host.storeHolds(unique[index]))) {
            ClearSlot(index);   // the last piece was used: the slot empties on a click
            return kConsumed;
        }
        // A press on the bar with a slot already in hand starts no second drag; it arms the drop,
        // and the button-up places the entry.
        if (MainDragKind() == 3) {
            dropPending = 1;
            return kConsumed;
        }
        dragKind = 0;
        if (index >= 0 && number[index] != 0) {
            if (MainDragKind() != 0)
                swapPending = 0;   // something else is dragged: the button-up drops it here
            else
                StartSlotDrag(x, y, slot);
            return kConsumed;
        }
    } else if (dropPending && MainDragKind() == 3) {
        // A press off the bar while a slot is carried drops it there: the slot it came from
        // stays empty.
        draggedSlot = -1;
        dragKind = 0;
        dropPending = 0;
        EndSlotDrag();
        return kConsumed;
    }
    const bool onUp = barX + 260 < x && x < barX + 268 && barY < y && y < barY + 8;
    const bool onDown = barX + 260 < x && x < barX + 268 && barY + 23 < y && y < barY + 31;
    if (onUp || onDown) {
        upState = onUp ? 1 : 3;
        downState = onDown ? 1 : 3;
    }
    return kPassed;
}

// Takes the entry out of its slot and hands it to the host as a drag. The record, savedEntry and
// savedName must all be filled before ClearSlot, as they are copied from the slot.
void CQuickSlotBar::StartSlotDrag(int x, int y, int slot)
{
    const int index = page * kSlots + slot;
    draggedSlot = slot;
    // Where in the slot the press fell, which Render subtracts from the cursor. With barX 200 and
    // slot 2, a press at x 270 gives 7, so the picture starts at 263.
    dragOffsetX = x - 32 * slot - barX + 1;
    dragOffsetY = y - barY + 1;
    dragRecord = {};
    if (const ItemInfo* info = Info(index))
        IconName(*info, dragRecord.iconName);
    dragRecord.name = name[index];
    dragRecord.entry = {kind[index], unique[index], number[index]};
    dragKind = IsSkillKind(kind[index]) ? 2 : 3;
    swapPending = 1;
    // The page is remembered with the slot, so the source is still found if another page is
    // showing at the drop.
    sourcePage = page;
    sourceSlot = slot;
    // The entry leaves the slot while it is carried.
    savedEntry = dragRecord.entry;
    savedName = name[index];
    ClearSlot(index);
    if (host.startDrag)
        host.startDrag(&dragRecord);
}

int CQuickSlotBar::OnButtonUp(int x, int y, int slot)
{
    if (host.dragFromEquipment && host.dragFromEquipment())
        return kPassed;
    const int mainKind = MainDragKind();
    QuickSlotEntry entry;
    // Entries of another drag kind drop at once, while kind 3 needs dropPending as well. The host
    // must also supply the entry; otherwise the release falls through to the cases below.
    if (mainKind != 0 && (dropPending || mainKind != 3) && slot >= 0 && IsPointOnBar(x, y) &&
        host.draggedEntry && host.draggedEntry(&entry)) {
        SetSlot(page * kSlots + slot, entry.number, entry.unique);
        draggedSlot = -1;
        dragKind = 0;
        dropPending = 0;
        EndSlotDrag();
        return kPassed;
    }
    if (draggedSlot >= 0 && !IsPointOnBar(x, y)) {
        // Dropped off the bar: the slot it came from stays empty.
        SetSlot(sourcePage * kSlots + sourceSlot, 0, 0);
        dragKind = 0;
        dropPending = 0;
        EndSlotDrag();
    } else if (draggedSlot >= 0 && !dropPending) {
        // Pressed and released without a move: nothing was dragged, the slot keeps its entry.
        CancelDrag();
    }
    draggedSlot = -1;
    const bool onUp = barX + 260 < x && x < barX + 268 && barY < y && y < barY + 8;
    const bool onDown = barX + 260 < x && x < barX + 268 && barY + 23 < y && y < barY + 31;
    // Turns the page only if this arrow is still in the pressed state from OnButtonDown. The
    // arrows stop at the first and last page.
    if (onUp && upState == 1) {
        page = page > 0 ? page - 1 : 0;
        upState = 0;
        downState = 3;
    } else if (onDown && downState == 1) {
        page = page < kPages - 1 ? page + 1 : kPages - 1;
        downState = 0;
        upState = 3;
    }
    return kPassed;
}

// Forgets the source and the saved entry without restoring anything, so whoever wants the entry
// kept must write it to a slot first.
void CQuickSlotBar::EndSlotDrag()
{
    swapPending = 0;
    sourcePage = sourceSlot = 0;
    savedEntry = {};
    savedName.clear();
    dragRecord = {};
    if (host.endDrag)
        host.endDrag();
    if (host.dragPicture)
        host.dragPicture(0, 0, 0);
}

void CQuickSlotBar::CancelDrag()
{
    // Read before the resets, because EndSlotDrag clears swapPending and the source slot.
    const bool carrying = swapPending != 0;
    if (carrying) {
        const int source = sourcePage * kSlots + sourceSlot;
        // Restores only into a slot that is still empty, so an entry placed there in the meantime
        // is not overwritten.
        if (number[source] == 0 && savedEntry.number != 0) {
            number[source] = savedEntry.number;
            unique[source] = savedEntry.unique;
            kind[source] = savedEntry.kind;
            name[source] = savedName;
        }
    }
    draggedSlot = -1;
    dragKind = 0;
    dropPending = 0;
    // The host's drag is ended only if it came from this bar; with nothing carried, a drag begun
    // elsewhere goes on and just the picture call is made.
    if (carrying)
        EndSlotDrag();
    else if (host.dragPicture)
        host.dragPicture(0, 0, 0);
}
