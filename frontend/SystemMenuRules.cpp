/*
 * Turns pointer positions, option values and timer readings into plain answers: the row or list
 * entry hit, the volume or gamma value, the countdown second that is due. The hit tests depend
 * only on W and T, so a new screen size needs a new layout from ForScreen. What lasts between
 * calls lives in the caller's objects: the two option records of the low-detail switch, and the
 * countdown, which moves on only when Advance is called.
 */
#include "frontend/SystemMenuRules.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

bool Between(int v, int low, int high) { return low < v && v < high; }

constexpr int32_t kVolumeSteps[10] = {-10000, -3500, -3000, -2500, -2000, -1500, -1000, -600, -300, 0};

} // namespace

SystemMenuLayout SystemMenuLayout::ForScreen(int width, int height)
{
    SystemMenuLayout layout;
    layout.W = width;
    layout.T = int(double(height) * 0.5833333);   // 349 at 600, not a float-rounded 350
    return layout;
}

bool SystemMenuLayout::InWindow(int x, int y) const
{
    return Between(x, W - 219, W) && Between(y, T, T + 275);
}

int SystemMenuLayout::TabAt(int x, int y) const
{
    // The strict bounds leave two-pixel gaps between the tabs: at W 800 tab 0 covers x 605 to 640
    // and tab 1 starts at 643.
    if (!Between(y, T + 30, T + 46))
        return -1;
    if (Between(x, W - 196, W - 159))
        return 0;
    if (Between(x, W - 158, W - 115))
        return 1;
    if (Between(x, W - 114, W - 61))
        return 2;
    return -1;
}

bool SystemMenuLayout::InLogoutButtonColumn(int x) const { return Between(x, W - 146, W - 75); }

bool SystemMenuLayout::OnLogOffButton(int x, int y) const
{
    return InLogoutButtonColumn(x) && Between(y, T + 116, T + 134);
}

bool SystemMenuLayout::OnExitButton(int x, int y) const
{
    return InLogoutButtonColumn(x) && Between(y, T + 144, T + 162);
}

int SystemMenuLayout::OptionRowAt(int x, int y) const
{
    if (Between(x, W - 99, W - 33))
        for (int i = 1; i <= 7; ++i)
            if (Between(y, T + 20 * i + 70, T + 20 * i + 83))
                return i;
    if (Between(x, W - 187, W - 33) && Between(y, T + 234, T + 247))
        return 8;
    return -1;
}

int SystemMenuLayout::OptionListEntryAt(int row, int x, int y) const
{
    // The point on top itself is refused, so entry 0 is 12 pixels high and the others 13. Row 1 at
    // T 349 has top 450: y 462 gives 0, y 463 gives 1, and y 580 is already past entry 9.
    const int top = T + 81 + 20 * row;
    if (!Between(x, W - 98, W - 47) || y <= top)
        return -1;
    const int k = (y - top) / 13;
    return k < 10 ? k : -1;
}

int SystemMenuLayout::ModeRowAt(int x, int y) const
{
    if (Between(x, W - 101, W - 33)) {
        if (Between(y, T + 71, T + 84))
            return 0;
        if (Between(y, T + 91, T + 104))
            return 1;
    }
    if (Between(x, W - 187, W - 33))
        for (int row = 2; row <= 8; ++row) {
            const int top = T + 111 + 20 * (row - 2);
            if (Between(y, top, top + 13))
                return row;
        }
    return -1;
}

int SystemMenuLayout::ModeListEntryAt(int row, int x, int y) const
{
    const int top = T + 84 + 20 * row;
    if (!Between(x, W - 98, W - 47) || y <= top)
        return -1;
    const int k = (y - top) / 13;
    return k < 10 ? k : -1;
}

bool SystemMenuLayout::OnGearRow(int x, int y) const
{
    return Between(x, W - 187, W - 33) && Between(y, T + 111, T + 124);
}

int32_t EffectVolumeOfStep(int step)
{
    // A step outside the table gives 0, the same as step 9.
    return step >= 0 && step < 10 ? kVolumeSteps[step] : 0;
}

int EffectStepOfVolume(int32_t volume)
{
    // Only an exact table value matches: -2000 gives 4, -1999 gives -1.
    for (int k = 0; k < 10; ++k)
        if (kVolumeSteps[k] == volume)
            return k;
    return -1;
}

uint16_t GammaRampStep(int32_t brightness)
{
    if (brightness >= 0)
        return 256;
    switch (brightness) {
    case -1: return 216;
    case -2: return 192;
    case -3: return 176;
    default: return 168;
    }
}

void FillGammaRamp(uint16_t step, uint16_t ramp[768])
{
    for (int i = 0; i < 256; ++i) {
        const uint16_t value = uint16_t(uint32_t(i) * step);   // 16 bits, wrapping
        ramp[i] = value;
        ramp[256 + i] = value;
        ramp[512 + i] = value;
    }
}

void ToggleLowDetail(GameOptions& options, GameOptions& saved)
{
    if (options.words[kOptionEffectReduction] == 0) {
        // The copy has to be taken before any word changes, as switching off restores from it.
        saved = options;
        options.words[kOptionEffectReduction] = 1;
        for (int word : {1, 2, 4, 5, 7, 8})
            options.words[word] = 0;
    } else {
        // The whole record comes back, so options changed while low detail was on return to their
        // earlier values too.
        options = saved;
        options.words[kOptionEffectReduction] = 0;
    }
}

LeaveCountdown::Step LeaveCountdown::Advance(uint32_t nowMs, char* text, size_t textSize)
{
    if (!active)
        return kNothing;
    const uint32_t elapsed = nowMs - startMs;
    if (!expireNow && elapsed < kLengthMs) {
        if (elapsed <= shownMs)
            return kNothing;
        // One second is announced per call. Elapsed 1 moves shownMs to 1000 and shows 5, elapsed
        // 1001 shows 4, elapsed 4001 shows 1. After a slow frame the skipped seconds follow on the
        // next calls.
        shownMs += 1000;
        const int seconds = int((kLengthMs - shownMs) / 1000) + 1;
        FormatLeaveCountText(seconds, isLogOff, text, textSize);
        return kCounted;
    }
    // Unlike Stop, this keeps isLogOff, so the kind of leaving can still be read after kExpired.
    active = 0;
    shownMs = 0;
    startMs = 0;
    expireNow = 0;
    return kExpired;
}

void LeaveCountdown::Stop()
{
    active = 0;
    shownMs = 0;
    startMs = 0;
    expireNow = 0;
    isLogOff = 0;
}

const char* LeaveStartText(int isLogOff)
{
    return isLogOff ? " 5 sec      until log off." : " 5 sec      until game exit.";
}

size_t FormatLeaveCountText(int seconds, int isLogOff, char* text, size_t textSize)
{
    if (text == nullptr || textSize == 0)
        return 0;
    const int n = std::snprintf(text, textSize, "\\r %d sec\\r      until %s.", seconds,
                                isLogOff ? "log off" : "game exit");
    if (n < 0) {
        text[0] = '\0';
        return 0;
    }
    // snprintf returns the length the full text would have had, so a cut text reports textSize -
    // 1.
    return size_t(n) < textSize ? size_t(n) : textSize - 1;
}
