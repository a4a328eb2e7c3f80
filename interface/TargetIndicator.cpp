/*
 * Draws aiming marks, unit marks and the mouse cursor on the main interface's canvas, with units,
 * camera and weapon data read through the hooks in host. Ticking and drawing are tied together by
 * stored state: DrawUnitMarker leaves a world position, the next Tick turns it into inRange,
 * RenderCentreMark turns that into a picture and lockKind, and DrawCursor picks the lock-on circle
 * from lockKind. Render covers only the lock corners, the cursor and the centre mark. The target,
 * threat and monster passes are separate public calls, and without DrawTargetMarkers no position
 * reaches Tick.
 */
#include "interface/TargetIndicator.h"

#include "interface/GameOptions.h"
#include "interface/HudCanvas.h"
#include "interface/MainInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Read only while an indicator is being constructed, so it must be set before that; setting it
// later does not reach an existing indicator.
std::function<void(CTargetIndicator*)> g_bindTargetIndicator;

namespace {

constexpr uint32_t kTextColour = 0xDEDEDE;
// Text slots of the main interface's canvas that the indicator's lines take.
constexpr int kSlotDistance = 6140, kSlotArrow = 6141, kSlotNames = 6150, kNameSlots = 40;

float Distance(const float a[3], const float b[3])
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

CTargetIndicator::CTargetIndicator(CNodeBase* parent)
    : CTracedWindow("CTargetIndicator", parent), infoBar(std::make_unique<CMonsterInfoBar>())
{
    // The members, infoBar included, are already constructed here, so the binder may use all of
    // them. Without a binder the hooks stay empty and Get answers 0 for them.
    if (g_bindTargetIndicator)
        g_bindTargetIndicator(this);
}

CTargetIndicator::~CTargetIndicator() = default;

int CTargetIndicator::IsWindowInputSuspended() const
{
    // Without an options object the word counts as 1, so the answer is 0 and windows keep the
    // mouse. An unset gameState hook has the same effect, because it reads as 0 and not 7.
    const int windowsTakeMouse = g_pGameOptions != nullptr ? g_pGameOptions->words[12] : 1;
    return Get(gameState) == 7 && windowsTakeMouse == 0 && Get(boxOpen) == 0 && Get(dragging) == 0 &&
                   Get(modalMode) == 0
               ? 1
               : 0;
}

CHudCanvas* CTargetIndicator::Canvas() const
{
    return MainHudCanvas();
}

float CTargetIndicator::Scale() const
{
    CHudCanvas* canvas = Canvas();
    // Only the width counts: 1280 pixels give 1.25 whatever the height. Without a canvas the
    // factor is 1.
    return canvas != nullptr ? float(canvas->ScreenWidth()) / 1024.0f : 1.0f;
}

void CTargetIndicator::Tick()
{
    CTracedWindow::Tick();
    const float dt = FrameTime();
    // The corners shrink only on ticks where AdvanceSwing returns true, so they keep the pace of
    // the swing and not that of the frame rate.
    if (target::AdvanceSwing(swing, dt))
        for (LockCornerEntry& entry : lockEntries)
            entry.size = target::ShrinkCorner(entry.size);
    // Range of the primary weapon to the unit marked last frame.
    float own[3] = {};
    if (host.ownPosition)
        host.ownPosition(own);
    // The distance has to be taken before the position is cleared on the next line. Clearing it
    // means that a unit's position serves one tick only, unless DrawUnitMarker stores it again.
    const float d = Distance(markedPosition, own);
    markedPosition[0] = markedPosition[1] = markedPosition[2] = 0.0f;
    const float range = host.primaryRange ? host.primaryRange() : -1.0f;
    // The distance is cut to whole units first: with a range of 100.5, a distance of 100.9 becomes
    // 100 and is still in range. The -1 used when no range hook is set fails the first test.
    inRange = range >= 0.0f && float(int(d)) < range ? 1 : 0;
    Unit target;
    if (host.lockOnTarget && host.lockOnTarget(&target)) {
        targetScreenX = target.screenX;
        targetScreenY = target.screenY;
    }
}

void CTargetIndicator::Render()
{
    CTracedWindow::Render();
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    // The cursor is drawn before RenderCentreMark updates lockKind, so a lock-on circle drawn here
    // uses the value left by an earlier frame.
    canvas->BeginBatch();
    RenderLockCorners();
    int x = 0, y = 0;
    if (host.cursorPoint)
        host.cursorPoint(&x, &y);
    if (host.cursorKindWord)
        cursorKind = host.cursorKindWord();
    DrawCursor(x, y, cursorKind);
    RenderCentreMark();
    canvas->EndBatch();
}

void CTargetIndicator::RenderLockCorners()
{
    std::vector<int> indexes;
    if (!host.lockList || !host.lockList(&indexes))
        return;
    // An empty list forgets every entry, so a unit locked again later starts at kCornerStart. When
    // lockList returns false the entries are left as they were.
    if (indexes.empty()) {
        lockEntries.clear();
        return;
    }
    // All entries are marked unseen, the loop marks those still listed, and the erase at the end
    // removes the rest. A unit that stays in the list thus keeps its shrunken size from frame to
    // frame.
    for (LockCornerEntry& entry : lockEntries)
        entry.seen = 0;
    for (int index : indexes) {
        Unit unit;
        const bool found = host.findUnit && host.findUnit(index, &unit);
        auto entry = std::find_if(lockEntries.begin(), lockEntries.end(),
                                  [&](const LockCornerEntry& e) { return e.clientIndex == index; });
        // A unit new in the list shows its corners from the next frame on.
        if (entry == lockEntries.end()) {
            // push_back may move the vector's storage and invalidate the iterator, so the loop
            // goes on without using it again.
            lockEntries.push_back({index, target::kCornerStart, 1});
            continue;
        }
        entry->seen = 1;
        // A listed unit that is not found or lies behind the camera keeps its entry, and its
        // corners go on shrinking in Tick without being drawn.
        if (found && unit.depth > 0.0f)
            DrawLockCorners(unit.screenX, unit.screenY, entry->size);
    }
    lockEntries.erase(std::remove_if(lockEntries.begin(), lockEntries.end(),
                                     [](const LockCornerEntry& e) { return e.seen == 0; }),
                      lockEntries.end());
}

void CTargetIndicator::DrawLockCorners(int x, int y, int size)
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    const float s = Scale();
    target::CornerPoint corners[4];
    target::LockCornerPoints(s, x, y, size, corners);
    static const char* const kCorners[4] = {"attani0", "attani1", "attani2", "attani3"};
    // Picture i goes to point i, so this name list must stay in the order in which
    // LockCornerPoints fills the array.
    for (int i = 0; i < 4; ++i)
        canvas->DrawImage(kCorners[i], float(corners[i].x), float(corners[i].y), 0xFFFFFFFF, nullptr, s, s);
}

void CTargetIndicator::RenderCentreMark()
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr || Get(host.ownLanded) != 0 || Get(host.tutorialMarkersOff) != 0)
        return;
    const int w = canvas->ScreenWidth(), h = canvas->ScreenHeight();
    const float s = Scale();
    const bool groundDown = Get(host.ownGroundUnitDown) != 0;
    // The corner lies 45 scaled pixels left of and above the middle: on a 1280 by 960 screen the
    // scale is 1.25 and the point is (583.75, 423.75).
    const float x = float(w / 2) - 45.0f * s, y = float(h / 2) - 45.0f * s;
    // In range and near the centre gives lockKind 2, the red circle in DrawCursor; otherwise it
    // becomes 3, the blue one. With a ground unit down neither picture is drawn and lockKind keeps
    // its last value.
    if (inRange == 1 && target::NearCentre(w, h, s, targetScreenX, targetScreenY)) {
        if (!groundDown) {
            canvas->DrawImage("t_angle1", x, y, 0xFFFFFFFF, nullptr, s, s);
            lockKind = 2;
        }
        return;
    }
    if (!groundDown) {
        canvas->DrawImage("t_angle", x, y, 0xFFFFFFFF, nullptr, s, s);
        lockKind = 3;
    }
}

void CTargetIndicator::DrawSpinning(const char* picture, int x, int y, float rate)
{
    CHudCanvas* canvas = Canvas();
    // Every call moves the one shared angle on, so the turning speed relies on one call a frame.
    // Kinds 2 to 5 all use it, and a change between them carries on from the current angle. The
    // canvas is not tested here because DrawCursor has done so.
    rotationAngle = target::SpinAngle(rotationAngle, rate, FrameTime());
    const float s = Scale();
    canvas->DrawImageTurned(picture, float(x) - 25.0f * s, float(y) - 25.0f * s, 25.0f * s, 25.0f * s, rotationAngle,
                            s);
}

void CTargetIndicator::DrawCursor(int x, int y, int kind)
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    // While windows ignore the mouse the cursor is hidden, unless Alt is held. The lock-on circle
    // of kind 1 disappears with it.
    if (IsWindowInputSuspended() == 1 && Get(host.altHeld) == 0)
        return;
    const int overlay = Get(host.tutorialOverlay);
    if (overlay == 1 || overlay == 2) {
        canvas->DrawImage("arrow1", float(x), float(y));
        return;
    }
    const float s = Scale();
    switch (kind) {
    case 0:
        canvas->DrawImage("arrow1", float(x), float(y));
        break;
    case 1: {
        Unit target, aimed;
        // The circle appears only when the aimed unit is the lock-on target and in front of the
        // camera, and it is drawn at the target, not at the mouse. The inner call passes 4 or
        // lockKind, which this class sets to 2 or 3, so it goes one level deep and does not come
        // back to kind 1.
        if (host.lockOnTarget && host.lockOnTarget(&target) && host.aimedUnit && host.aimedUnit(&aimed) &&
            aimed.clientIndex == target.clientIndex && target.depth > 0.0f)
            DrawCursor(target.screenX, target.screenY, Get(host.lockMode) != 0 ? 4 : lockKind);
        pointerAngle = target::PointerAngle(canvas->ScreenWidth(), canvas->ScreenHeight(), x, y, pointerAngle);
        canvas->DrawImageTurned("t_m_whi", float(x) - 14.0f * s, float(y), 14.0f * s, 0.0f, pointerAngle, s);
        break;
    }
    case 2:
        DrawSpinning("t_o_red", x, y, 2.0f);
        break;
    case 3:
        DrawSpinning("t_o_blue", x, y, 2.0f);
        break;
    case 4:
        DrawSpinning("t_o_red", x, y, 11.0f);
        break;
    case 5:
        DrawSpinning("t_o_blue", x, y, 11.0f);
        break;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10: {
        char name[16];
        // Kinds 6 to 10 become arrow_w1 to arrow_w5.
        std::snprintf(name, sizeof name, "arrow_w%d", kind - 5);
        canvas->DrawImage(name, float(x - 10), float(y - 10));
        break;
    }
    case 11:
        rotationAngle = 0.0f;
        canvas->DrawImageTurned("skTarget", float(x) - 25.0f * s, float(y) - 25.0f * s, 25.0f * s, 25.0f * s, 0.0f, s);
        break;
    default:
        break;
    }
}

void CTargetIndicator::DrawTargetMarkers()
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    const int w = canvas->ScreenWidth(), h = canvas->ScreenHeight();
    Unit target;
    const bool hasTarget = host.lockOnTarget && host.lockOnTarget(&target);
    if (hasTarget) {
        // The negated comparison also sends a depth that is NaN to the arrow branch. The top bar
        // is filled here because DrawUnitMarker, which does it for a visible target, is not
        // reached.
        if (target::OffScreen(w, h, target.screenX, target.screenY) || !(target.depth > 0.0f)) {
            DrawArrow(target, "tgarrow1", true);
            if (target.kind == 3)
                ShowMonsterInfo(target, target::Fraction(target.hp, target.maxHp));
            else if (target.kind == 2)
                ShowCharacterInfo(target);
        } else if (target.hasLabel) {
            DrawUnitMarker(1, target.kind == 3 ? 1 : 0, target);
        }
    }
    Unit aimed;
    if (host.aimedUnit && host.aimedUnit(&aimed) && aimed.hasLabel) {
        // A monster that is also the lock-on target is skipped, since the target branch above has
        // already dealt with it, with a marker or with an arrow.
        if (aimed.kind == 3 && !(hasTarget && aimed.clientIndex == target.clientIndex))
            DrawUnitMarker(0, 1, aimed);
        else if (aimed.kind == 2)
            DrawUnitMarker(0, 0, aimed);
    }
}

void CTargetIndicator::ShowMonsterInfo(const Unit& monster, float fraction)
{
    infoBar->SetMode(2);
    infoBar->SetHpRatio(fraction);
    if (Get(host.ownAdministrator) != 0) {
        char text[CMonsterInfoBar::kTextSize];
        // snprintf cuts the text to the buffer, and as the number stands last, a very long name
        // loses the number first.
        std::snprintf(text, sizeof text, "%s(%u)", monster.name.c_str(), unsigned(monster.monsterNumber));
        infoBar->SetMonsterText(text);
    } else {
        infoBar->SetMonsterText(monster.name.c_str());
    }
    infoBar->Render();
    infoBar->DrawText();
}

void CTargetIndicator::ShowCharacterInfo(const Unit& character)
{
    infoBar->SetMode(1);
    infoBar->SetNameText(character.brigadeName.c_str(), character.name.c_str());
    infoBar->Render();
    infoBar->DrawText();
}

void CTargetIndicator::DrawName(const Unit& unit, int x, int y)
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr || unit.name.empty())
        return;
    // Slots 6150 to 6189 are shared by remainder: client index 45 takes slot 6155, the same as
    // index 5. The index must not be negative, because the remainder would then fall below the
    // first name slot.
    canvas->DrawTextLine(kSlotNames + unit.clientIndex % kNameSlots, float(x), float(y), unit.name.c_str(),
                         unit.nameColour);
}

void CTargetIndicator::DrawUnitMarker(int showDistance, int showHp, const Unit& unit)
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr || (unit.kind != 2 && unit.kind != 3))
        return;
    const float s = Scale();
    const int x = unit.screenX, y = unit.screenY;
    const int width = canvas->TextWidth(unit.name.c_str());
    // The last unit marked before a Tick is the one measured. DrawTargetMarkers does the aimed
    // unit after the target, so the aimed one wins when both are marked. The copy comes before the
    // cloak test, so a cloaked character is measured too.
    std::memcpy(markedPosition, unit.position, sizeof markedPosition);
    if (unit.kind == 2) {
        if (unit.cloaked)
            return;
        // The name tags leave the target and the aimed character to this marker, brigade
        // mark included.
        if (unit.brigadeNumber != 0 && host.drawBrigadeMark)
            host.drawBrigadeMark(x, y, unit.brigadeNumber, unit.characterNumber);
        if (showDistance)
            ShowCharacterInfo(unit);
        if (showHp)
            DrawHpBox(x, y, target::Fraction(unit.hp, unit.maxHp));
        DrawName(unit, x - width / 2, y - 25);
    } else {
        const float fraction = target::Fraction(unit.hp, unit.maxHp);
        if (showDistance)
            ShowMonsterInfo(unit, fraction);
        if (showHp)
            DrawHpBox(x, y, fraction);
        // The name stands above the scaled HP box, with 14 pixels that do not scale: at y 300 and
        // scale 1.25 this is 300 - 66.5 = 233.5, cut to 233.
        const int ny = int(float(y) - (42.0f * s + 14.0f));
        DrawName(unit, x - width / 2, ny);
        const int own = Get(host.ownClientIndex);
        if (unit.targetIndex != 0 && unit.targetIndex != own) {
            canvas->DrawImage("t_mon", float(x - width / 2 - 8), float(ny + 2));
            canvas->DrawImage("t_mon", float(x - width / 2 + width + 2), float(ny + 2));
        }
    }
    if (!showDistance)
        return;
    float own[3] = {};
    if (host.ownPosition)
        host.ownPosition(own);
    char text[16];
    // snprintf returns the number of characters, and 3 pixels to the left for each centres the
    // text roughly: a four-digit distance starts 12 pixels left of x.
    const int n = std::snprintf(text, sizeof text, "%d", int(Distance(own, unit.position)));
    canvas->DrawTextLine(kSlotDistance, float(x - 3 * n), float(y) + 42.0f * s - 6.0f, text, kTextColour);
    Unit target;
    if (host.primaryRange && host.primaryRange() >= 0.0f && host.lockOnTarget && host.lockOnTarget(&target)) {
        // The swing value is added on the left and subtracted on the right, so the brackets close
        // in as it grows. At scale 1 they stand at -62 and +48 from the target for value 0, and at
        // -52 and +38 for value 10.
        canvas->DrawImage("attmonl", float(target.screenX) - 42.0f * s + float(swing.value) - 20.0f, float(y - 6),
                          0xFFFFFFFF, nullptr, s, s);
        canvas->DrawImage("attmonr", float(target.screenX) + 48.0f * s - float(swing.value), float(y - 6),
                          0xFFFFFFFF, nullptr, s, s);
    }
}

void CTargetIndicator::DrawHpBox(int x, int y, float fraction)
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    const float s = Scale();
    const float bx = float(x) - 31.0f * s, by = float(y) - 43.0f * s + 2.0f;
    canvas->DrawImage("t_hpbox", bx, by, 0xFFFFFFFF, nullptr, s, s);
    // The fill is cut to whole pixels: a fraction of 0.5 gives 30 of 61. Below 1/61 the width is 0
    // and the bar is left out.
    const HudRect fill{0, 0, int(target::Fraction(fraction, 1.0f) * 61.0f), 5};
    if (fill.right > 0)
        canvas->DrawImage("t_hp", bx, by, 0xFFFFFFFF, &fill, s, s);
}

void CTargetIndicator::DrawArrow(const Unit& unit, const char* picture, bool withName)
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr || !host.camera || !host.worldToScreen)
        return;
    float eye[3], view[3], up[3], cross[3];
    host.camera(eye, view, up, cross);
    float p[3];
    // A unit at the eye or straight along the view has no direction on the screen.
    if (!target::ScreenPlaneDirection(eye, view, unit.position, p))
        return;
    // The arrow's place is a world point ahead of the eye, moved along p and then projected. This
    // gives a usable screen point even when the unit itself is behind the camera.
    const float a[3] = {eye[0] + 42.0f * view[0] + 17.5f * p[0], eye[1] + 42.0f * view[1] + 17.5f * p[1],
                        eye[2] + 42.0f * view[2] + 17.5f * p[2]};
    float ax = 0.0f, ay = 0.0f, depth = 0.0f;
    host.worldToScreen(a, &ax, &ay, &depth);
    if (!(depth > 0.0f))
        return;
    const float s = Scale();
    arrowAngle = target::ArrowAngle(p, up, cross);
    canvas->DrawImageTurned(picture, ax - 19.0f * s, ay - 38.0f * s, 19.0f * s, 38.0f * s, arrowAngle, s);
    // Only the target arrow is drawn with a name, so the arrows of the threat passes do not move
    // the tutorial's point.
    if (withName && host.tutorialTargetPoint)
        host.tutorialTargetPoint(int(ax), int(ay));
    if (!withName || (unit.kind != 2 && unit.kind != 3) || unit.name.empty())
        return;
    // The name gets its own point, deeper but with a smaller sideways share (19.5 / 50 = 0.39
    // against 17.5 / 42 = 0.42), which brings it slightly nearer the screen centre than the arrow.
    const float c[3] = {eye[0] + 50.0f * view[0] + 19.5f * p[0], eye[1] + 50.0f * view[1] + 19.5f * p[1],
                        eye[2] + 50.0f * view[2] + 19.5f * p[2]};
    float cx = 0.0f, cy = 0.0f;
    host.worldToScreen(c, &cx, &cy, &depth);
    const float theta = arrowAngle;
    // From a quarter turn on, the name moves up instead of down: angle 0 puts it 24 pixels below
    // the point, a half turn 24 above.
    const float ty = std::fabs(theta) >= 1.5707964f ? cy - 24.0f * std::fabs(std::cos(theta))
                                                    : cy + 24.0f * std::fabs(std::cos(theta));
    const float n = float(unit.name.size());
    // Text runs right from its start, so on the left side its width must be taken off too,
    // reckoned at 6 pixels a character. Ten characters at minus a quarter turn start 84 pixels to
    // the left.
    const float tx = theta >= 0.0f ? cx + 24.0f * std::fabs(std::sin(theta))
                                   : cx - std::fabs(std::sin(theta)) * (6.0f * n + 24.0f);
    canvas->DrawTextLine(kSlotArrow, tx, ty, unit.name.c_str(), unit.kind == 2 ? unit.nameColour : kTextColour);
}

void CTargetIndicator::DrawMonsterThreatMarks()
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr || !host.threatMonsters)
        return;
    const int w = canvas->ScreenWidth(), h = canvas->ScreenHeight();
    const float s = Scale();
    Unit target;
    const bool hasTarget = host.lockOnTarget && host.lockOnTarget(&target);
    std::vector<Unit> units;
    host.threatMonsters(&units);
    for (const Unit& unit : units) {
        // The comparisons are strict, so a unit exactly on the screen's edge gets an arrow and not
        // the name marks.
        const bool onScreen =
            unit.screenX > 0 && unit.screenX < w && unit.screenY > 0 && unit.screenY < h && unit.depth > 0.0f;
        if (onScreen) {
            const int width = canvas->TextWidth(unit.name.c_str());
            const int ny = int(float(unit.screenY) - (42.0f * s + 14.0f));
            canvas->DrawImage("1st_R", float(unit.screenX - width / 2 + width + 3), float(ny + 3));
            canvas->DrawImage("1st_L", float(unit.screenX - width / 2 - 16), float(ny + 3));
            // The lock-on target gets no second arrow below, because DrawTargetMarkers already
            // points to it when it is off the screen.
            DrawName(unit, unit.screenX - width / 2, ny);
        } else if (!(hasTarget && target.clientIndex == unit.clientIndex)) {
            DrawArrow(unit, "tgarrow2", false);
        }
    }
}

void CTargetIndicator::DrawCharacterThreatMarks()
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr || !host.threatCharacters)
        return;
    const int w = canvas->ScreenWidth(), h = canvas->ScreenHeight();
    std::vector<Unit> units;
    host.threatCharacters(&units);
    for (const Unit& unit : units) {
        if (unit.cloaked)
            continue;
        const bool onScreen =
            unit.screenX > 0 && unit.screenX < w && unit.screenY > 0 && unit.screenY < h && unit.depth > 0.0f;
        if (onScreen) {
            const int width = canvas->TextWidth(unit.name.c_str());
            // The pictures flank the space of the name, which this pass only measures and does not
            // draw. They sit 3 pixels below the name line that DrawUnitMarker uses for characters
            // (y - 25). Unlike the monster pass, this one does not leave out the lock-on target.
            canvas->DrawImage("1st_R", float(unit.screenX - width / 2 + width + 3), float(unit.screenY - 22));
            canvas->DrawImage("1st_L", float(unit.screenX - width / 2 - 16), float(unit.screenY - 22));
        } else {
            DrawArrow(unit, "tgarrow2", false);
        }
    }
}

void CTargetIndicator::DrawMonsterMarks()
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr || !host.nearMonsters)
        return;
    const float s = Scale();
    const int own = Get(host.ownClientIndex);
    std::vector<Unit> units;
    host.nearMonsters(&units);
    for (const Unit& unit : units) {
        // The scene hands over the monsters on screen that are neither aimed at nor the
        // lock-on target; those of the own influence's kinds within 1300 show HP and name,
        // the others a mark when they fight another player.
        if (unit.hpAndName) {
            DrawHpBox(unit.screenX, unit.screenY, target::Fraction(unit.hp, unit.maxHp));
            const int width = canvas->TextWidth(unit.name.c_str());
            DrawName(unit, unit.screenX - width / 2, int(float(unit.screenY) - (42.0f * s + 14.0f)));
        } else if (unit.targetIndex != 0 && unit.targetIndex != own) {
            // Without a name between them the two marks stand side by side, 2 pixels below where
            // the name would start: at scale 1 and y 300 that is 246.
            const int my = int(float(unit.screenY) - (42.0f * s + 14.0f) + 2.0f);
            canvas->DrawImage("t_mon", float(unit.screenX - 9), float(my));
            canvas->DrawImage("t_mon", float(unit.screenX + 1), float(my));
        }
    }
}
