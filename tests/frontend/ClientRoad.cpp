#include "tests/frontend/ClientRoad.h"

#include "tests/support/NativeTools.h"
#include "tests/support/Xdotool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

// A file that cannot be opened reads as an empty string, which ReadBmp rejects by its size and
// SampleColour treats as a list without rows.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// The entry is compared as literal text, so "load%02d" must stand in the list just so; the number
// column picks the row.
uint32_t SampleColour(const char* list, const char* entry, const char* number)
{
    std::istringstream lines(ReadText(TestEnv("YVEX_SOURCE_DIR") + "/data/sample/" + list));
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::stringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '|')) {
            const size_t first = cell.find_first_not_of(' ');
            const size_t last = cell.find_last_not_of(' ');
            fields.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
        }
        // Columns count from 0 after trimming: entry, number, one that is not looked at, the kind,
        // and the colour in hex.
        if (fields.size() >= 5 && fields[0] == entry && fields[1] == number && fields[3] == "fill")
            return uint32_t(std::stoul(fields[4], nullptr, 16)) & 0xFFFFFF;
    }
    ADD_FAILURE() << "no flat picture " << entry << " in " << list;
    return 0xFFFFFFFF;
}

void Press(const std::string& args)
{
    if (!Xdotool(args, 15000))
        ADD_FAILURE() << "xdotool did not start: " << args;
}

int Shot::CountNear(int x0, int y0, int x1, int y1, uint32_t colour, int tolerance) const
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // At gives 0xFF000000 outside the picture; without this check such points would pass
            // for black.
            const uint32_t c = At(x, y);
            bool alike = c <= 0xFFFFFF;
            for (int shift = 0; shift < 24 && alike; shift += 8)
                alike = std::abs(int((c >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= tolerance;
            n += alike ? 1 : 0;
        }
    return n;
}

bool ReadBmp(const std::string& path, Shot* shot)
{
    const std::string bytes = ReadText(path);
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the fixed offsets read
    // below stay inside the data.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    const uint32_t offset = u32(10);
    const int32_t width = int32_t(u32(18));
    const int32_t rawHeight = int32_t(u32(22));
    const int bits = uint8_t(bytes[28]) | (uint8_t(bytes[29]) << 8);
    if (width <= 0 || rawHeight == 0 || (bits != 24 && bits != 32))
        return false;
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, and (15 +
    // 3) & ~3 gives 16.
    const size_t stride = (size_t(width) * (bits / 8) + 3) & ~size_t(3);
    // A file still being written fails here with the shot untouched, which lets Screenshot simply
    // try again.
    if (offset + stride * size_t(height) > bytes.size())
        return false;
    shot->width = width;
    shot->height = height;
    shot->pixels.assign(size_t(width) * height, 0);
    for (int row = 0; row < height; ++row) {
        // A positive height means the bottom row is stored first; a negative one means top row
        // first.
        const int y = rawHeight > 0 ? height - 1 - row : row;
        const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data()) + offset + stride * row;
        for (int x = 0; x < width; ++x, p += bits / 8)
            shot->pixels[size_t(y) * width + x] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    return true;
}

std::vector<std::vector<uint8_t>> Bodies(const std::string& log, const std::string& name)
{
    std::vector<std::vector<uint8_t>> bodies;
    std::istringstream lines(log);
    std::string line;
    // The " (" after the name keeps a longer name with the same beginning from matching.
    const std::string needle = "<- " + name + " (";
    while (std::getline(lines, line)) {
        const size_t at = line.find(needle);
        if (at == std::string::npos)
            continue;
        const size_t close = line.find(") ", at);
        const size_t colon = line.find(": ", at);
        if (close == std::string::npos || colon == std::string::npos)
            continue;
        // The logged size counts the body; the hex that follows starts with the type.
        const size_t size = size_t(std::strtoul(line.c_str() + close + 2, nullptr, 10)) + 2;
        std::vector<uint8_t> body;
        // Each byte takes two characters. A logged size of 6 gives 8 pairs: the first two are the
        // type and are skipped, the other six become the body. A line cut short gives a shorter
        // body.
        for (size_t i = colon + 2, n = 0; i + 1 < line.size() && n < size; i += 2, ++n) {
            if (n < 2)
                continue;
            // A masked pair has no hex digits, and std::stoi would throw on it.
            body.push_back(line[i] == '*' ? uint8_t('*') : uint8_t(std::stoi(line.substr(i, 2), nullptr, 16)));
        }
        bodies.push_back(body);
    }
    return bodies;
}

// Yields 0 when four bytes do not fit at the offset, which a caller cannot tell from a real zero.
uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v = 0;
    if (at + 4 <= b.size())
        std::memcpy(&v, b.data() + at, 4);
    return v;
}

std::string Text(const std::vector<uint8_t>& b, size_t at, size_t size)
{
    std::string text;
    for (size_t i = at; i < at + size && i < b.size() && b[i] != 0; ++i)
        text.push_back(char(b[i]));
    return text;
}

bool Road::Start(const std::string& name, const char* account, std::string* why, const std::string& script)
{
    StandinSetup setup;
    setup.script = script;
    return Start(name, account, why, std::move(setup));
}

bool Road::Start(const std::string& name, const char* account, std::string* why, StandinSetup setup)
{
    // Only arguments still equal to the default are replaced; a caller who sets others must
    // include the lifetime there.
    if (setup.arguments == StandinSetup().arguments)
        setup.arguments = "--lifetime-ms 240000";
    setup.readyTimeoutMs = 15000;
    if (!standin.Start(TestEnv("YVEX_BINARY_DIR") + "/frontend/" + name, setup, why))
        return false;
    work = standin.work;
    folder = standin.folder;
    const std::string line = "\"" + WindowsPathOf(TestEnv("YVEX_CLIENT_EXE")) + "\" 127.0.0.1 " +
                             std::to_string(standin.fieldPort) + " 127.0.0.1 " + std::to_string(standin.imPort) +
                             " " + account + " sample 0 800 600 1";
    if (!client.Start(line, folder)) {
        *why = "the client did not start";
        return false;
    }
    return true;
}

bool Road::WaitFor(const std::string& needle, size_t count, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        // The whole log is counted each time, so waiting for a second message of a kind needs a
        // count of 2. Looking here before the checks below lets a needle already logged succeed
        // even after the client has ended.
        if (Count(needle) >= count)
            return true;
        if (GetTickCount() - start > timeoutMs || !client.Running())
            return false;
        Sleep(100);
    }
}

size_t Road::Count(const std::string& needle) const
{
    const std::string log = Log();
    size_t n = 0;
    for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1))
        ++n;
    return n;
}

Shot Road::Screenshot()
{
    Shot shot;
    char name[32];
    std::snprintf(name, sizeof name, "/YVX%05d.bmp", shots);
    const std::string path = work + name;
    // The same file by its Windows path; name + 1 drops the leading slash.
    const std::string windowsPath = folder + "\\" + (name + 1);
    // A loaded machine can take seconds to draw and save the frame; giving up early left
    // the late file to the next call, which then read every shot one screen behind.
    Press("keydown F12");
    for (int i = 0; i < 150; ++i) {
        Sleep(100);
        if (GetFileAttributesA(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES)
            break;
    }
    Press("keyup F12");
    if (GetFileAttributesA(windowsPath.c_str()) == INVALID_FILE_ATTRIBUTES)
        return shot;
    // The file can exist before its last byte is written, so reading is retried for about five
    // seconds.
    for (int i = 0; i < 50 && !ReadBmp(path, &shot); ++i)
        Sleep(100);
    // Advances only once a file has appeared, even an unreadable one, so that the next call looks
    // for the next number.
    ++shots;
    return shot;
}

bool Road::WaitForSelectScreen()
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 60000 && client.Running()) {
        if (Screenshot().width > 0) {
            Sleep(1500);
            return true;
        }
    }
    return false;
}

// Of the 800 x 520 = 416000 pixels looked at, more than 300000 must be near one of the three
// background colours.
bool Road::LoadingShown(const Shot& shot)
{
    for (const char* number : {"0", "1", "2"})
        if (shot.CountNear(0, 0, shot.width, 520, SampleColour("frontend/load.txt", "load%02d", number)) > 300000)
            return true;
    return false;
}

bool Road::EnterSelected(size_t starts, DWORD timeoutMs)
{
    const std::string request = "<- T_FC_CHARACTER_GAMESTART (0x3206)";
    const DWORD start = GetTickCount();
    Press("mousemove 400 300");
    Sleep(200);
    while (client.Running() && GetTickCount() - start < timeoutMs) {
        Press("click --repeat 2 --delay 100 1");
        const Shot shot =
            ScreenshotUntil([&](const Shot& s) { return LoadingShown(s) || Count(request) >= starts; }, 15000);
        // The log is asked again because ScreenshotUntil skips its predicate when no picture could
        // be read.
        if (Count(request) >= starts || (shot.width > 0 && LoadingShown(shot)))
            return true;
    }
    return false;
}

void Road::Click(int x, int y)
{
    Press("mousemove " + std::to_string(x) + " " + std::to_string(y));
    Sleep(150);
    Press("mousedown 1");
    Sleep(150);
    Press("mouseup 1");
    Sleep(150);
}
