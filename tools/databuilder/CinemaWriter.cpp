/*
 * Converts a folder of text tracks into binary archive entries. AddFolder gathers and sorts the
 * files, then passes each one through ParseSource and BuildEntry before adding the result to the
 * caller's archive. Errors travel up through one string, which gains the line number in the parser
 * and the path in AddFolder.
 */
#include "tools/databuilder/CinemaWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cinemawriter {

namespace {

// An empty cell between commas is kept, but nothing follows a final comma: "a,,b" gives three
// cells and "a," gives one.
std::vector<std::string> SplitRow(const std::string& line)
{
    std::vector<std::string> cells;
    std::istringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ','))
        cells.push_back(cell);
    return cells;
}

bool ParseFloat(const std::string& cell, float* out)
{
    const char* begin = cell.c_str();
    char* end = nullptr;
    *out = std::strtof(begin, &end);
    // Trailing blanks are skipped so that "1.5 " passes, while "1.5x" stops at the x and is
    // refused.
    while (end != nullptr && (*end == ' ' || *end == '\t'))
        ++end;
    return end != begin && end != nullptr && *end == '\0';
}

}  // namespace

std::vector<uint8_t> BuildEntry(const std::vector<CinemaKey>& keys, int32_t lookMode)
{
    // Zero filling supplies the rest of the header after the two words written below. Two 56-byte
    // keys take 112 bytes beyond the header.
    std::vector<uint8_t> bytes(kCinemaHeaderSize + keys.size() * sizeof(CinemaKey), 0);
    const int32_t count = static_cast<int32_t>(keys.size());
    std::memcpy(bytes.data(), &count, sizeof count);
    std::memcpy(bytes.data() + 4, &lookMode, sizeof lookMode);
    for (size_t k = 0; k < keys.size(); ++k)
        std::memcpy(bytes.data() + kCinemaHeaderSize + k * sizeof(CinemaKey), &keys[k], sizeof(CinemaKey));
    return bytes;
}

// Keys are appended to `out`, so the caller passes a fresh CinemaSource for each text. On failure
// it may already hold the rows read so far.
bool ParseSource(const std::string& text, CinemaSource* out, std::string* error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Files are read in binary mode, so a CRLF line still ends in its carriage return here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        // The text starts at a non-blank character, so there is at least one cell and cells[0]
        // exists.
        const std::vector<std::string> cells = SplitRow(line.substr(start));
        const std::string where = "line " + std::to_string(number) + ": ";
        if (cells[0] == "look") {
            // A look row after the first key is refused.
            if (cells.size() != 2 || !out->keys.empty()) {
                *error = where + "the look mode comes once, before the keys, as look,MODE";
                return false;
            }
            out->lookMode = static_cast<int32_t>(std::strtol(cells[1].c_str(), nullptr, 0));
            continue;
        }
        if (cells.size() != 14) {
            *error = where + "a key has 14 fields";
            return false;
        }
        float words[14];
        for (size_t i = 0; i < 14; ++i)
            if (!ParseFloat(cells[i], &words[i])) {
                *error = where + "field " + std::to_string(i + 1) + " is not a number";
                return false;
            }
        CinemaKey key;
        key.position = Vec3(words[0], words[1], words[2]);
        key.heading = Vec3(words[3], words[4], words[5]);
        key.up = Vec3(words[6], words[7], words[8]);
        key.extra = Vec3(words[9], words[10], words[11]);
        key.speed = words[12];
        key.turnFactor = words[13];
        out->keys.push_back(key);
    }
    return true;
}

bool AddFolder(CArchiveWriter* archive, const std::string& folder, std::string* error)
{
    namespace fs = std::filesystem;
    // With an error code, a folder that cannot be opened gives an empty loop and a message instead
    // of an exception.
    std::error_code ec;
    std::vector<fs::path> sources;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".csv")
            sources.push_back(e.path());
    if (ec) {
        *error = folder + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting keeps the entry order the same from run to run.
    std::sort(sources.begin(), sources.end());
    for (const fs::path& path : sources) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        CinemaSource source;
        // The parser runs only if the stream is good, so its message is used only when it has set
        // one. An empty file parses and yields an entry with no keys.
        if (!in || !ParseSource(text.str(), &source, error)) {
            *error = path.string() + ": " + (in ? *error : std::string("cannot be read"));
            return false;
        }
        const std::vector<uint8_t> entry = BuildEntry(source.keys, source.lookMode);
        // Entries added before a failure are not taken back out of the archive.
        if (!archive->AddEntry(path.stem().string(), entry.data(), entry.size())) {
            *error = path.string() + ": " + archive->error();
            return false;
        }
    }
    return true;
}

}  // namespace cinemawriter
