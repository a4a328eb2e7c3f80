#pragma once
// Screenshot files: the numbering of "YVX%05d.bmp" and the 100-byte trailer records
// appended after the BMP image (a header line with the time taken, then the chat lines
// on screen). Each record is the text cut to 100 bytes, zero-padded, XORed with the
// screenshot pad from the keys settings. Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr size_t kScreenshotRecordSize = 100;
constexpr int kMaxScreenshotNumber = 99999;
// Name of the pad in the keys settings file.
extern const char* const kScreenshotPadKey;   // "ScreenshotPad"

// "YVX%05d.bmp" of the number.
std::string ScreenshotFileName(int number);

// Hands out free screenshot numbers. The counter only grows during a run, so a file
// deleted below it is not reused until the next start.
class CScreenshotNumbering
{
public:
    using ExistsFn = std::function<bool(const std::string& name)>;
    // The first number from the counter on whose file does not exist; -1 once every
    // number up to 99999 is taken.
    int FindFree(const ExistsFn& exists);
    int Counter() const { return m_counter; }

private:
    int m_counter = 0;
};

// One trailer record: at most 100 bytes of the text (no terminator needed), zero bytes
// up to 100, XORed with the pad. A pad that is not 100 bytes long gives no record.
bool EncodeTrailerRecord(const char* text, const std::vector<uint8_t>& pad, uint8_t out[kScreenshotRecordSize]);
// The reverse, for readers of screenshots: the text up to its first zero byte.
std::string DecodeTrailerRecord(const uint8_t record[kScreenshotRecordSize], const std::vector<uint8_t>& pad);

// The first record's text: "Quorvan Online MM/DD/YY HH:MM:SS" (the C runtime's date
// and time texts, two digits each).
std::string ScreenshotHeaderText(int month, int day, int year, int hour, int minute, int second);

// The chat lines a screenshot records: newest first, line k sits 15 x k pixels above the
// chat area's bottom and is kept while 15 x k is at most the area's height minus 12.
std::vector<std::string> SelectChatLinesForTrailer(const std::vector<const char*>& newestFirst, int chatAreaHeight);
