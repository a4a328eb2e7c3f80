/*
 * Shows a draggable card about one character. ShowCharacter looks for the wanted name, first in
 * the player's own card and then among the characters in sight, and Fill turns the card found into
 * strings that Render draws each frame without going back to the source. Someone else's card has
 * to pass MayInspect. The press, move and release cases of WndProc share the dragging flag and
 * four anchor values to move the window.
 */
#include "windows/community/UserInfoWindow.h"

#include "core/services/GameRules.h"
#include "core/services/ParamFactorRules.h"
#include "interface/HudCanvas.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kUiMsgMouseMove = 0x0200;
constexpr uint32_t kUiMsgLeftDown = 0x0201;
constexpr uint32_t kUiMsgLeftUp = 0x0202;
constexpr uint32_t kUiTextColour = 0xDEDEDE;
constexpr int kUiCityBase = 9;
constexpr uint16_t kUiAdministrator = 0x0080;
constexpr uint16_t kUiGameMaster = 0x0100;
}  // namespace

CUserInfoWindow::CUserInfoWindow(CNodeBase* parent) : CTracedWindow("CUserInfoWindow", parent) {}

CUserInfoWindow::~CUserInfoWindow() = default;

bool CUserInfoWindow::MayInspect(uint32_t ownInfluence, uint16_t ownRace, uint32_t itsInfluence)
{
    // Either test suffices: matching influence, or one of the two race bits, so a race of 0x0102
    // passes through its 0x0100 bit.
    return InfluenceMatches(ownInfluence, itsInfluence, 0) != 0 || (ownRace & (kUiAdministrator | kUiGameMaster)) != 0;
}

void CUserInfoWindow::SetShown(int value)
{
    shown = value;
    if (host.setShown)
        host.setShown(value);
}

void CUserInfoWindow::Fill(const Card& card)
{
    // The brigade fields are left to the caller, because their source depends on whose card it is.
    SetShown(1);
    name = card.name;
    gearName = GearName(card.unitKind);
    rankName = RankShortName(uint8_t(RankGradeOfValue(card.rankPoints)));
    char text[32];
    std::snprintf(text, sizeof text, "%d", int(card.rankPoints));
    rankPoints = text;
    face = card.face;
}

void CUserInfoWindow::ShowCharacter(const char* wanted, int level)
{
    if (wanted == nullptr)
        return;
    showLevel = level;
    const int width = host.screenWidth ? host.screenWidth() : 800;
    const int height = host.screenHeight ? host.screenHeight() : 600;
    const int state = host.gameState ? host.gameState() : 0;
    // Placed at the right edge near the bottom on each call, even when the name is not found. On
    // an 800 by 600 screen y is 422, or 377 in game state 9.
    y = height - 178 - (state == kUiCityBase ? 45 : 0);
    x = width - kWidth;

    Card own;
    uint16_t race = 0;
    const bool hasOwn = host.ownCard && host.ownCard(&own, &race);
    if (hasOwn && own.name == wanted) {
        Fill(own);
        brigadeName = own.brigadeName;
        brigadeNumber = own.brigadeNumber;
        return;
    }
    if (!host.charactersInSight)
        return;
    for (const Card& card : host.charactersInSight()) {
        // A character that may not be inspected is skipped like a wrong name and the search goes
        // on. Without the player's own card, race stays 0 and gives no extra right.
        if (card.name != wanted || !MayInspect(own.influence, race, card.influence))
            continue;
        Fill(card);
        // Cleared first, so the brigade of the character shown before does not remain.
        brigadeName.clear();
        brigadeNumber = 0;
        if (card.brigadeNumber != 0) {
            // A name the cache has not had yet shows no brigade until the next opening.
            const std::string known = host.brigadeName ? host.brigadeName(card.brigadeNumber) : std::string();
            if (!known.empty()) {
                brigadeName = known;
                brigadeNumber = card.brigadeNumber;
            }
        }
        char band[32];
        // Gives just the tens of the level: 47 becomes [Lv.4X] and 7 becomes [Lv.0X].
        std::snprintf(band, sizeof band, "[Lv.%dX]", card.level / 10);
        levelBand = band;
        return;
    }
}

void CUserInfoWindow::Render()
{
    CTracedWindow::Render();
    if (canvas == nullptr)
        return;
    canvas->DrawImage("userinfo", float(x), float(y));
    const std::string* lines[5] = {&name, &gearName, &brigadeName, &rankName, &rankPoints};
    for (int i = 0; i < 5; ++i)
        canvas->DrawTextLine(textSlotBase + i, float(x + 165), float(y + 26 + 20 * i), lines[i]->c_str(), kUiTextColour);
    if (host.drawFace)
        host.drawFace(int(face), x + 8, y + 24);
    if (brigadeNumber != 0 && host.hasBrigadeMark && host.hasBrigadeMark(brigadeNumber)) {
        canvas->DrawImage("GuilCase", float(x + 77), float(y + 104));
        if (host.drawBrigadeMark)
            host.drawBrigadeMark(brigadeNumber, x + 78, y + 105);
    }
    // The band follows the gear name on the second line, reckoning 6 pixels a character: a
    // four-letter name puts it at x + 195.
    if (showLevel)
        canvas->DrawTextLine(textSlotBase + 5, float(x + 171 + 6 * int(gearName.size())), float(y + 46),
                             levelBand.c_str(), kUiTextColour);
}

int CUserInfoWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    int cx = 0, cy = 0;
    if (message == kUiMsgMouseMove || message == kUiMsgLeftDown) {
        if (!host.cursorPoint || !host.cursorPoint(&cx, &cy)) {
            cx = int(int16_t(uint32_t(lParam) & 0xFFFF));
            cy = int(int16_t((uint32_t(lParam) >> 16) & 0xFFFF));
        }
    }
    switch (message) {
    case kUiMsgMouseMove:
        if (!dragging)
            return kPassed;
        // Worked out from the anchor rather than from the last move, so no error builds up:
        // grabbed at 520 with x 500, a cursor at 530 gives 510.
        x = dragStartX + (cx - dragCursorX);
        y = dragStartY + (cy - dragCursorY);
        return kConsumed;
    case kUiMsgLeftDown:
        // Tested before the drag strip, whose height includes this button; the other order could
        // start a drag instead of closing.
        if (x + 250 <= cx && cx < x + 262 && y + 5 <= cy && cy < y + 16) {
            SetShown(0);
            return kConsumed;
        }
        if (x <= cx && cx < x + kWidth && y <= cy && cy < y + 20) {
            dragCursorX = cx;
            dragCursorY = cy;
            dragStartX = x;
            dragStartY = y;
            dragging = 1;
            return kConsumed;
        }
        return kPassed;
    case kUiMsgLeftUp:
        dragging = 0;
        return kPassed;
    default:
        return kPassed;
    }
}
