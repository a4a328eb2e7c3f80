/*
 * Names screenshot files and builds the text records stored behind the image. CScreenshotNumbering
 * asks the caller's test which names are taken, the header and chat functions produce plain text,
 * and EncodeTrailerRecord and DecodeTrailerRecord apply the same XOR in opposite directions, so
 * both need the same pad.
 */
#include "core/services/Screenshot.h"

#include <cstdio>
#include <cstring>

const char* const kScreenshotPadKey = "ScreenshotPad";

std::string ScreenshotFileName(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "YVX%05d.bmp", number);
    return name;
}

int CScreenshotNumbering::FindFree(const ExistsFn& exists)
{
    while (m_counter <= kMaxScreenshotNumber)
    {
        // The counter stays on the returned number, so a second call gives it again until the file
        // exists.
        if (!exists(ScreenshotFileName(m_counter)))
            return m_counter;
        ++m_counter;
    }
    return -1;
}

bool EncodeTrailerRecord(const char* text, const std::vector<uint8_t>& pad, uint8_t out[kScreenshotRecordSize])
{
    if (pad.size() != kScreenshotRecordSize)
        return false;
    std::memset(out, 0, kScreenshotRecordSize);
    if (text != nullptr)
        std::memcpy(out, text, strnlen(text, kScreenshotRecordSize));
    for (size_t i = 0; i < kScreenshotRecordSize; ++i)
        out[i] ^= pad[i];
    return true;
}

std::string DecodeTrailerRecord(const uint8_t record[kScreenshotRecordSize], const std::vector<uint8_t>& pad)
{
    std::string text;
    for (size_t i = 0; i < kScreenshotRecordSize; ++i)
    {
        const uint8_t byte = record[i] ^ (i < pad.size() ? pad[i] : 0);
        if (byte == 0)
            break;
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

std::string ScreenshotHeaderText(int month, int day, int year, int hour, int minute, int second)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s %02d/%02d/%02d %02d:%02d:%02d", "Quorvan Online", month % 100, day % 100,
                  ((year % 100) + 100) % 100, hour % 100, minute % 100, second % 100);
    return text;
}

std::vector<std::string> SelectChatLinesForTrailer(const std::vector<const char*>& newestFirst, int chatAreaHeight)
{
    std::vector<std::string> lines;
    for (size_t k = 0; k < newestFirst.size(); ++k)
    {
        // The signed casts let a height below 12 go negative and select no lines. A height of 100
        // allows 15 x k up to 88, so k runs from 0 to 5.
        if (newestFirst[k] == nullptr || static_cast<long>(15 * k) > static_cast<long>(chatAreaHeight) - 12)
            break;
        lines.emplace_back(newestFirst[k], strnlen(newestFirst[k], 4096));
    }
    return lines;
}
