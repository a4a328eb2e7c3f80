/*
 * Draws the own character's panel and turns mouse input on it into page changes and bonus-stat
 * requests. Render draws the header and then the page held in currentPage; WndProc may first
 * change that page from a press on the tabs, then hands the message to the page's handler. The
 * record, the screen size, sending and tooltips come through the host hooks, and the canvas is
 * borrowed, so nothing is drawn until both canvas and record exist. Drawing and hit tests each
 * compute their places from W() and Y0(), so a moved picture needs its hit test moved too.
 */
#include "windows/items/CharacterInfoWindow.h"

#include "core/services/ParamFactorRules.h"
#include "handlers/CharacterRecords.h"
#include "interface/HudCanvas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kCiMsgMouseMove = 0x0200;
constexpr uint32_t kCiMsgLeftDown = 0x0201;
constexpr uint32_t kCiMsgLeftUp = 0x0202;

constexpr uint16_t kCiUseBonusStat = 0x3228;
constexpr uint32_t kCiTextColour = 0xDEDEDE;

// The stat kind each bonus button raises: attack, defence, fuel, spirit, agility, shield.
constexpr uint8_t kCiButtonStat[6] = {0, 1, 2, 3, 5, 4};
// Where each stat value stands: (dx from W, dy from Y0), in the record's stat order
// attack, defence, fuel, spirit, shield, agility.
constexpr int kCiStatAt[6][2] = {{164, 186}, {59, 186}, {164, 205}, {59, 205}, {59, 223}, {164, 223}};

#pragma pack(push, 1)
// T_FC_CHARACTER_USE_BONUSSTAT as one raw write: the type, then the 4-byte body.
struct CiBonusStatRequest {
    uint16_t type;
    uint16_t clientIndex;
    uint8_t statKind;
    uint8_t zero;
};
#pragma pack(pop)
// The struct is sent as raw bytes: 2 for the type, 2 for the client index and 1 each for the last
// two fields. Padding or a new field would change the message, so the build stops instead.
static_assert(sizeof(CiBonusStatRequest) == 6, "bonus-stat request");

bool CiInside(int x, int y, int left, int right, int top, int bottom)
{
    return left < x && x < right && top < y && y < bottom;
}

std::string CiFieldText(const char* field, size_t size)
{
    // A text that fills its whole field has no terminator; strnlen stops at the field's size, so
    // the read does not run into the next field.
    return std::string(field, strnlen(field, size));
}
}  // namespace

CCharacterInfoWindow::CCharacterInfoWindow(CNodeBase* parent) : CTracedWindow("CCharacterInfoWindow", parent) {}

CCharacterInfoWindow::~CCharacterInfoWindow() = default;

int32_t CCharacterInfoWindow::RestoreDeviceObjects()
{
    CTracedWindow::RestoreDeviceObjects();
    // Covers the slots textSlotBase to textSlotBase + 79, which are the ones Text draws into. The
    // canvas has to be set before this call, or the fonts are not set up.
    if (canvas != nullptr)
        for (int slot = 0; slot < kTextSlots; ++slot)
            canvas->SetTextFont(textSlotBase + slot, 9, 4, 0, 256, 32);
    return 0;
}

int CCharacterInfoWindow::W() const
{
    // Without the hooks the layout falls back to an 800 by 600 screen with the panel at the top.
    return host.screenWidth ? host.screenWidth() : 800;
}

int CCharacterInfoWindow::H() const
{
    return host.screenHeight ? host.screenHeight() : 600;
}

int CCharacterInfoWindow::Y0() const
{
    return host.panelTop ? host.panelTop() : 0;
}

void CCharacterInfoWindow::Text(int slot, int x, int y, const char* text, uint32_t colour)
{
    // The canvas is not tested here; callers draw only after Render or RenderCitySkillPanel has
    // checked it.
    canvas->DrawTextLine(textSlotBase + slot, float(x), float(y), text, colour);
}

// ---- Bonus stats ----

void CCharacterInfoWindow::SendBonusStat(int button)
{
    const CharacterRecord* own = host.ownRecord ? host.ownRecord() : nullptr;
    // The button indexes a table of six, and the tooltip and drawing code use 8 for no button, so
    // the range is tested along with the points left.
    if (own == nullptr || own->bonusStatPoints == 0 || button < 0 || button >= 6)
        return;
    // Buttons and stats are numbered differently in the last row: button 4 sends stat 5 (agility)
    // and button 5 sends stat 4 (shield).
    const CiBonusStatRequest request = {kCiUseBonusStat, own->clientIndex, kCiButtonStat[button], 0};
    // Input waits for the answer, unless the request could not be written: then nothing
    // would ever give it back.
    const int written = host.writeFieldRaw ? host.writeFieldRaw(&request, sizeof request) : 0;
    if (written && host.setInputReady)
        host.setInputReady(0);
}

// ---- Drawing ----

void CCharacterInfoWindow::Render()
{
    CTracedWindow::Render();
    const CharacterRecord* own = host.ownRecord ? host.ownRecord() : nullptr;
    // This one test covers the header and the page drawing below, which use the canvas and the
    // record without asking again.
    if (canvas == nullptr || own == nullptr)
        return;
    RenderHeader(*own);
    switch (currentPage) {
    case 0: RenderInfoPage(*own); break;
    case 1: RenderDefencePage(); break;
    case 2: RenderSkillPage(); break;
    case 3: RenderMissionPage(); break;
    default: break;
    }
}

void CCharacterInfoWindow::RenderHeader(const CharacterRecord& own)
{
    const int w = W(), y0 = Y0();
    canvas->DrawImage("in_log", float(w - 211), float(y0 + 5));
    canvas->DrawImage("ID", float(w - 207), float(y0 + 25));
    char level[16];
    std::snprintf(level, sizeof level, "%d", int(own.level));
    Text(kLevelSlot, w - 201, y0 + 25, level, kCiTextColour);
    Text(kNameSlot, w - 160, y0 + 24, CiFieldText(own.name, sizeof own.name).c_str(), kCiTextColour);
}

void CCharacterInfoWindow::RenderInfoPage(const CharacterRecord& own)
{
    const int w = W(), y0 = Y0();
    canvas->DrawImage("info", float(w - 207), float(y0 + 48));
    canvas->DrawImage("stat", float(w - 207), float(y0 + 166));
    if (host.drawFace)
        host.drawFace(int(own.avatarKind), w - 202, y0 + 69);
    char line[96];
    if (own.guildUniqueNumber != 0) {
        std::snprintf(line, sizeof line, "Race:%s", CiFieldText(own.guildName, sizeof own.guildName).c_str());
        Text(kLineSlots, w - 132, y0 + 69, line, kCiTextColour);
    }
    // Reads the rank by its byte offset, so a change to the layout of CharacterRecord before byte
    // 164 would silently show a different byte.
    const uint8_t rank = reinterpret_cast<const uint8_t*>(&own)[164];
    std::snprintf(line, sizeof line, "Rank:%s", RankShortName(rank));
    Text(kLineSlots + 1, w - 132, y0 + 87, line, kCiTextColour);
    std::snprintf(line, sizeof line, "Fame:%d", int(own.fame));
    Text(kLineSlots + 2, w - 132, y0 + 105, line, kCiTextColour);
    std::snprintf(line, sizeof line, "Duels:%3dWin %3dLoss", int(own.pkWins), int(own.pkLosses));
    Text(kLineSlots + 3, w - 132, y0 + 123, line, kCiTextColour);
    uint32_t wins = 0, losses = 0;
    // The hook is asked only for a guild member, and its false answer leaves the line out, so
    // zeros are not shown in place of a missing record.
    if (own.guildUniqueNumber != 0 && host.brigadeWar && host.brigadeWar(&wins, &losses)) {
        std::snprintf(line, sizeof line, "Brig.War:%3uwin %3uloss", unsigned(wins), unsigned(losses));
        Text(kLineSlots + 4, w - 132, y0 + 141, line, kCiTextColour);
    }

    // The stats, then the points left and, while points remain, the buttons.
    for (int k = 0; k < 6; ++k) {
        // The value is shown as a signed 16-bit number: 65535 would appear as -1.
        std::snprintf(line, sizeof line, "%4d", int(int16_t(own.totalStats.values[k])));
        // The first number of the pair is a distance from the right edge, so 164 is the left
        // column and 59 the right one. At a width of 800 they stand at 636 and 741.
        Text(kStatSlots + k, w - kCiStatAt[k][0], y0 + kCiStatAt[k][1], line, kCiTextColour);
    }
    std::snprintf(line, sizeof line, "%4d", int(own.bonusStatPoints));
    // Slot kStatSlots + 6 is 13, the last one before the skill values begin at 14.
    Text(kStatSlots + 6, w - 164, y0 + 241, line, kCiTextColour);
    if (own.bonusStatPoints == 0)
        return;
    for (int r = 0; r < 3; ++r) {
        canvas->DrawImage("stat02", float(w - 137), float(y0 + 188 + 18 * r));
        canvas->DrawImage("stat02", float(w - 32), float(y0 + 188 + 18 * r));
    }
    // The limit of 6 keeps out kNoButton. Button 3, for example, is row 1 in the right column, so
    // its pressed picture goes to w - 32, y0 + 206.
    if (bonusPressed == 2 && pressedButton < 6) {
        const int r = pressedButton / 2;
        const int x = pressedButton % 2 == 0 ? w - 137 : w - 32;
        canvas->DrawImage("stat03", float(x), float(y0 + 188 + 18 * r));
    }
}

// ---- Input ----

bool CCharacterInfoWindow::InPanel(int x, int y) const
{
    const int w = W(), y0 = Y0();
    // The edges themselves are outside: at a width of 800 the panel takes x from 582 to 799.
    return CiInside(x, y, w - kPanelWidth, w, y0, y0 + kPanelHeight);
}

// Numbers the buttons row by row, even on the left and odd on the right. With w 800 and y0 0, the
// point (770, 210) lies in row 1 and the right column, which is button 3. The 8-pixel gaps between
// rows give -1.
int CCharacterInfoWindow::BonusButtonAt(int x, int y) const
{
    const int w = W(), y0 = Y0();
    for (int r = 0; r < 3; ++r) {
        if (!(y0 + 188 + 18 * r < y && y < y0 + 198 + 18 * r))
            continue;
        if (w - 137 < x && x < w - 127)
            return 2 * r;
        if (w - 32 < x && x < w - 22)
            return 2 * r + 1;
    }
    return -1;
}

int CCharacterInfoWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    int x = int(int16_t(uint32_t(lParam) & 0xFFFF));
    int y = int(int16_t((uint32_t(lParam) >> 16) & 0xFFFF));
    // The point has to be converted before the tabs and pages test it, since they all share these
    // two variables.
    if (host.mirrorPoint)
        host.mirrorPoint(&x, &y);
    const int w = W(), y0 = Y0();
    // The tab is chosen before the message is passed on, so the press that opens a page also
    // reaches that page's handler.
    if (message == kCiMsgLeftDown && y0 + 48 < y && y < y0 + 62) {
        if (w - 207 < x && x < w - 168)
            currentPage = 0;
        else if (w - 167 < x && x < w - 116)
            currentPage = 1;
        else if (w - 115 < x && x < w - 81) {
            // A main interface made after the store list (the city's entry) has had no skill
            // change yet: the page shows the skills owned now.
            currentPage = 2;
            RefreshSkillList();
        }
    }
    if (currentPage == 1 && message == kCiMsgLeftDown && InPanel(x, y) && host.bringToFront)
        host.bringToFront();
    switch (currentPage) {
    case 0: return InfoPageWndProc(message, x, y);
    case 1: return message == kCiMsgLeftDown && InPanel(x, y) ? kConsumed : kPassed;
    case 2: return SkillPageWndProc(message, wParam, x, y);
    case 3: return MissionPageWndProc(message, wParam, x, y);
    default: return kPassed;
    }
}

int CCharacterInfoWindow::InfoPageWndProc(uint32_t message, int x, int y)
{
    const CharacterRecord* own = host.ownRecord ? host.ownRecord() : nullptr;
    // True also means that own is not null; the tooltip code below relies on this when it reads
    // own->unitKind.
    const bool points = own != nullptr && own->bonusStatPoints > 0;
    switch (message) {
    case kCiMsgLeftDown: {
        const int button = points ? BonusButtonAt(x, y) : -1;
        if (button >= 0) {
            bonusPressed = 2;
            pressedButton = button;
            // The request goes out on the press, not on the release; the release only takes back
            // the pressed picture.
            SendBonusStat(button);
        }
        return InPanel(x, y) ? kConsumed : kPassed;
    }
    case kCiMsgLeftUp:
        // Done wherever the release falls, so a button does not stay pressed when the cursor has
        // left it.
        bonusPressed = 1;
        pressedButton = kNoButton;
        return kPassed;
    case kCiMsgMouseMove: {
        static const char* const kHelp[3][2] = {
            {"Increases attack damage.", "Reduces damage received from opponents."},
            {"Increase fuel and loadage capacity.", "Increase skill points and skill point regeneration."},
            {"Increases evasion.", "Increases shields."}};
        // These names follow the button order, while the growth row follows the stat order and is
        // read through kCiButtonStat.
        static const char* const kRateName[6] = {"attack", "defense", "fuel", "spirit", "agility", "shield"};
        const int w = W(), y0 = Y0();
        for (int r = 0; r < 3; ++r) {
            // The help rows are a little taller than the buttons: 201 here against 198 in
            // BonusButtonAt.
            if (!(y0 + 188 + 18 * r < y && y < y0 + 201 + 18 * r))
                continue;
            const char* text = nullptr;
            // text may point into this buffer, so the tooltip call has to stay inside the same
            // pass of the loop.
            char rate[96];
            if (w - 201 < x && x < w - 137)
                text = kHelp[r][0];
            else if (w - 96 < x && x < w - 32)
                text = kHelp[r][1];
            else if (points && ((w - 137 < x && x < w - 124) || (w - 32 < x && x < w - 19))) {
                // Only two narrow columns reach this line, and w - 100 lies between them. In row 2
                // a point at w - 25 gives button 5, so the name is "shield" and the value is
                // statValues[4].
                const int button = 2 * r + (x > w - 100 ? 1 : 0);
                const GearGrowthRow* row = FindUnitKindRow(own->unitKind);
                // A unit kind without a growth row shows a rate of 0.
                const int increase = row != nullptr ? int(row->statValues[kCiButtonStat[button]]) : 0;
                std::snprintf(rate, sizeof rate, "\\y%s stat increase rate: %d", kRateName[button], increase);
                text = rate;
            }
            if (text != nullptr) {
                if (host.textTooltip)
                    host.textTooltip(x, y, text);
                return kConsumed;
            }
        }
        if (host.textTooltip)
            host.textTooltip(0, 0, "");
        return kPassed;
    }
    default:
        return kPassed;
    }
}

