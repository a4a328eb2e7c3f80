/*
 * Shows a column of actions for one named character and runs the one the mouse is released on.
 * Open stores the target, decides which entries are hidden and has SortEntries build shown, the
 * entry numbers in display order. Render and RowAt both walk shown, so picture and hit test agree
 * on which entry stands in which row, while hidden and states are indexed by entry number. WndProc
 * turns a release into RunEntry, which reports and acts through the host hooks, and then closes
 * the menu.
 */
#include "windows/community/TargetMenu.h"

#include "interface/HudCanvas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Empty until the application assigns it, and calling an empty std::function throws, so test it
// before the call.
std::function<void(CTargetMenu*)> g_bindTargetMenu;

namespace
{
constexpr uint32_t kMsgMouseMove = 0x0200;
constexpr uint32_t kMsgLeftDown = 0x0201;
constexpr uint32_t kMsgLeftUp = 0x0202;

constexpr uint32_t kNoticeColour = 0xFFB4FF;
constexpr uint32_t kRefusalColour = 0xFFF6;
constexpr uint32_t kVoiceErrorColour = 0x0000FF;
constexpr uint32_t kWhisperColour = 0xDC92DC;
constexpr int kVoiceLineKind = 6;
constexpr float kDuelReportSeconds = 20.0f;
constexpr int kNameBytes = 20;
}  // namespace

CTargetMenu::CTargetMenu(CNodeBase* parent) : CTracedWindow("CTargetMenu", parent) {}

CTargetMenu::~CTargetMenu() = default;

int32_t CTargetMenu::RestoreDeviceObjects()
{
    return CTracedWindow::RestoreDeviceObjects();
}

int CTargetMenu::GetEntryKey(int entry)
{
    // Indexed by entry number, giving the place in the column: information, friend, duel, trade,
    // voice, whisper, brigade, formation. The keys differ from one another, so the unstable
    // std::sort still yields one fixed order.
    static const int kKeys[kRows] = {1, 6, 7, 2, 3, 0, 4, 5};
    return entry >= 0 && entry < kRows ? kKeys[entry] : kRows;
}

void CTargetMenu::Open(const char* characterName, uint32_t brigade, int formation, int mode, int atX, int atY)
{
    std::memset(name, 0, sizeof name);
    if (characterName != nullptr)
        std::strncpy(name, characterName, sizeof name - 1);
    brigadeNumber = brigade;
    inFormation = formation;
    characterMode = mode;
    x = atX;
    y = atY;
    if (name[0] != '\0') {
        // An unbound hook hides the two invitations but leaves the duel shown, since the tests
        // default to opposite sides. With an empty name the flags keep their earlier values.
        hidden[kBrigade] = host.commandsBrigade && host.commandsBrigade() ? 0 : 1;
        hidden[kFormation] = host.leadsFormation && host.leadsFormation() ? 0 : 1;
        hidden[kDuel] = host.characterMode && host.characterMode() == 1 ? 1 : 0;
    }
    std::fill(std::begin(states), std::end(states), 0);
    SortEntries();
}

int CTargetMenu::Contains(int px, int py) const
{
    // The area is the full eight rows, 144 pixels high, even when hidden entries make the visible
    // column shorter.
    return px > x && px < x + kWidth && py > y && py < y + kRows * kRowHeight ? 1 : 0;
}

void CTargetMenu::SortEntries()
{
    shown.clear();
    for (int entry = 0; entry < kRows; ++entry)
        if (hidden[entry] != 1)
            shown.push_back(entry);
    std::sort(shown.begin(), shown.end(), [](int a, int b) { return GetEntryKey(a) < GetEntryKey(b); });
}

// ---- Render --------------------------------------------------------------------------------

void CTargetMenu::Render()
{
    CTracedWindow::Render();
    CHudCanvas* canvas = host.canvas ? host.canvas() : nullptr;
    if (canvas == nullptr)
        return;
    int tx = 0, ty = 0;
    if (host.targetScreenPoint && host.targetScreenPoint(name, &tx, &ty)) {
        // The marker is laid out for a 1024-wide screen: at 2048 the scale is 2 and the offset
        // from the target's point 84 pixels.
        const float s = float(canvas->ScreenWidth()) / 1024.0f;
        canvas->DrawImage("t_ototar", float(tx) - 42.0f * s, float(ty) - 42.0f * s, 0xFFFFFFFF, nullptr, s, s);
    }
    for (size_t k = 0; k < shown.size(); ++k) {
        char image[16];
        // The picture is chosen by entry and state, not by row: the duel entry under the mouse
        // gives me_li31.
        std::snprintf(image, sizeof image, "me_li%d%d", shown[k], states[shown[k]]);
        canvas->DrawImage(image, float(x), float(y + kRowHeight * int(k)));
    }
}

// ---- Input ---------------------------------------------------------------------------------

// The shown row under a point inside the column, -1 elsewhere.
int CTargetMenu::RowAt(int px, int py) const
{
    if (!InColumn(px))
        return -1;
    for (size_t k = 0; k < shown.size(); ++k) {
        const int top = y + kRowHeight * int(k);
        // Both bounds are exclusive, so with y at 100 the first row takes 101 to 117 and the
        // second starts at 119.
        if (top < py && py < top + kRowHeight)
            return int(k);
    }
    return -1;
}

int CTargetMenu::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    if (message != kMsgMouseMove && message != kMsgLeftDown && message != kMsgLeftUp)
        return 1;
    int px = int(int16_t(lParam & 0xFFFF)), py = int(int16_t((lParam >> 16) & 0xFFFF));
    if (host.mirrorPoint)
        host.mirrorPoint(&px, &py);
    const int row = RowAt(px, py);
    switch (message) {
    case kMsgMouseMove:
        std::fill(std::begin(states), std::end(states), 0);
        if (row >= 0)
            states[shown[size_t(row)]] = 1;
        return 1;
    case kMsgLeftDown:
        if (!InColumn(px))
            return 1;
        std::fill(std::begin(states), std::end(states), 0);
        if (row >= 0)
            states[shown[size_t(row)]] = 2;
        return 2;
    default:
        if (row >= 0) {
            const int entry = shown[size_t(row)];
            // A name of one character or none runs nothing, yet the menu still closes. The release
            // alone picks the entry; where the button went down is not checked.
            if (std::strlen(name) > 1)
                RunEntry(entry, name);
            if (host.close)
                host.close();
        }
        std::fill(std::begin(states), std::end(states), 0);
        return 1;
    }
}

// ---- Actions -------------------------------------------------------------------------------

void CTargetMenu::Print(const char* format, const char* target, uint32_t colour, int lineKind)
{
    char line[128];
    // Longer text is cut at 127 characters. The format may use no argument but one string, so
    // fixed lines are passed as the target of a plain %s.
    std::snprintf(line, sizeof line, format, target);
    if (host.addMessage)
        host.addMessage(line, colour, lineKind);
}

// A restricted map refuses the action with its line.
bool CTargetMenu::Refused()
{
    if (!(host.restrictedMap && host.restrictedMap()))
        return false;
    Print("%s", "Cannot be used in the present map.", kRefusalColour);
    return true;
}

void CTargetMenu::RunEntry(int entry, const char* targetName)
{
    char target[kNameBytes + 1] = {};
    std::strncpy(target, targetName != nullptr ? targetName : "", kNameBytes);
    // The request body is a fixed 20 bytes padded with zeros; a 20-byte name fills it and leaves
    // no terminator. target has one byte more, so strlen on it stays in bounds.
    char body[kNameBytes] = {};
    std::memcpy(body, target, std::strlen(target));
    const std::string own = host.ownName ? host.ownName() : std::string();
    switch (entry) {
    case kFriend:
        if (own == target) {
            Print("%s", "You cannot register yourself as a friend.", kNoticeColour);
            return;
        }
        Print("You have requested %s to become your friend.", target, kNoticeColour);
        if (host.sendIm)
            host.sendIm(kFriendInsert, body, sizeof body);
        return;
    case kBrigade:
        if (Refused())
            return;
        Print("You have invited %s to join your guild.", target, kNoticeColour);
        // The command is asked for again because it can have changed since Open showed the entry,
        // and RunEntry can also be called directly.
        if (host.commandsBrigade && host.commandsBrigade() && host.sendIm)
            host.sendIm(kBrigadeInvite, body, sizeof body);
        return;
    case kFormation:
        if (Refused())
            return;
        Print("You have invited %s to join your party.", target, kNoticeColour);
        if (host.inviteToFormation)
            host.inviteToFormation(target);
        return;
    case kDuel: {
        Print("You have requested a 1v1 battle against %s.", target, kNoticeColour);
        if (Refused())
            return;
        const int mode = host.characterMode ? host.characterMode() : 0;
        const std::vector<uint16_t> indices =
            host.charactersNamed ? host.charactersNamed(target, mode) : std::vector<uint16_t>();
        // Several characters can match the name, and each gets its own request carrying just its
        // two-byte index.
        for (uint16_t index : indices) {
            if (host.sendField)
                host.sendField(kDuelRequest, &index, sizeof index);
            if (host.raiseMoveCountdown)
                host.raiseMoveCountdown(kDuelReportSeconds);
        }
        return;
    }
    case kTrade:
        if (!host.tradeWord || host.tradeWord() == 0) {
            Print("%s", "Unable to trade with Administrator.", kRefusalColour);
            return;
        }
        if (host.sendTradeRequest)
            host.sendTradeRequest(target);
        Print("You have sent a trade request to %s.", target, kNoticeColour);
        return;
    case kInformation:
        if (host.showCharacter)
            host.showCharacter(target, 0);
        return;
    case kVoice: {
        if (Refused())
            return;
        const int state = host.voiceState ? host.voiceState() : 0;
        if (state != 0) {
            // This 6 is a voice state; kVoiceLineKind has the same value but selects the kind of
            // message line.
            Print("%s", state == 6 ? "Not in a proper state to voice chat." : "Still communicating.",
                  kVoiceErrorColour, kVoiceLineKind);
            return;
        }
        if (host.sendIm)
            host.sendIm(kVoiceCallRequest, body, sizeof body);
        if (host.startVoiceCall)
            host.startVoiceCall(1, 1, target);
        return;
    }
    case kWhisper:
        if (host.setOpenWhisperFlag)
            host.setOpenWhisperFlag();
        // The player is passed as addressee and the target as sender, so the blank line is routed
        // like a whisper received from the target.
        if (host.routeWhisper)
            host.routeWhisper(" ", kWhisperColour, own.c_str(), target);
        return;
    default: return;
    }
}
