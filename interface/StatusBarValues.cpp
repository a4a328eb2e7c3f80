/*
 * Turns raw gauge, speed and experience values into frame numbers, digits and text without keeping
 * any state. Bad input is absorbed here: GaugeRatio answers NaN when there is no usable ratio, and
 * GaugeFrameIndex turns that into -1, meaning no picture.
 */
#include "interface/StatusBarValues.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>

int SaturatedInt(double value)
{
    // Converting a NaN or an out-of-range double to int is undefined, hence the tests before the
    // cast.
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

int GaugeFrameIndex(float ratio, int frames, bool zeroDrawn)
{
    if (frames <= 0 || !std::isfinite(ratio) || ratio <= 0.0f)
        return -1;
    int index = SaturatedInt(double(ratio) * frames);
    // A full gauge computes `frames` itself, one past the last picture.
    if (index > frames - 1)
        index = frames - 1;
    if (index == 0 && !zeroDrawn)
        return -1;
    return index;
}

float GaugeRatio(float current, float maximum)
{
    if (maximum == 0.0f || !std::isfinite(current) || !std::isfinite(maximum))
        return NAN;
    return current / maximum;
}

SpeedDigits MakeSpeedDigits(double speed)
{
    SpeedDigits out;
    int value = SaturatedInt(speed);
    if (value < 0) {
        out.negative = true;
        // The magnitude of INT_MIN does not fit; it reads 999 anyway.
        value = value == INT_MIN ? INT_MAX : -value;
    }
    int count = 3;
    if (value < 10)
        count = 1;
    else if (value < 100)
        count = 2;
    else if (value >= 1000)
        value = 999;
    out.count = count;
    // Centres the number on x 80, at 16 pixels per digit. For -45, firstX is 64 and the minus goes
    // to 57; the digits then move to 67.
    out.firstX = 80 - 8 * count;
    out.minusX = out.firstX - 7;
    if (out.negative)
        out.firstX += 3;
    for (int i = count - 1; i >= 0; --i) {
        out.digits[i] = value % 10;
        value /= 10;
    }
    return out;
}

std::string ExperienceText(int level, float percent, float* clampedPercent)
{
    if (!(percent > 0.0f))   // NaN and negatives
        percent = 0.0f;
    // Stops the text from ever reading 100.00.
    if (percent > 99.99f)
        percent = 99.99f;
    if (clampedPercent != nullptr)
        *clampedPercent = percent;
    return FormatText("Lv.%d  %5.2f%%", level, double(percent));
}

std::string FormatText(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 255 bytes.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}
