/*
 * Turns comma-separated files into rows for a callback, and holds the number, coordinate and clock
 * conversions that go with them. ReadRowFile cleans each line and passes it through SplitRow
 * before the callback gets it.
 */
#include "tools/standin/StandinRowFile.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::vector<std::string> SplitRow(const std::string& line, char separator, bool keepTrailingEmpty)
{
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator))
        out.push_back(field);
    // "a,b," gives two fields from the loop and a third, empty one here; an empty line gives none.
    if (keepTrailingEmpty && !line.empty() && line.back() == separator)
        out.push_back("");
    return out;
}

double RowReal(const std::string& text) { return std::atof(text.c_str()); }

uint32_t RowNumber(const std::string& text) { return uint32_t(std::strtoul(text.c_str(), nullptr, 0)); }

std::string NamedRowFile(const char* variable)
{
    const char* named = std::getenv(variable);
    return named != nullptr ? std::string(named) : std::string();
}

bool ReadRowFile(const std::string& path, const RowReader& row, bool keepTrailingEmpty)
{
    std::ifstream in(path);
    if (path.empty() || !in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        row(SplitRow(line, ',', keepTrailingEmpty), line);
    }
    return true;
}

int16_t Wire16(double value)
{
    // Written as a negation so that NaN, which fails every comparison, ends here too and never
    // reaches lround.
    if (!(value > -32768.0))
        return -32768;
    if (value > 32767.0)
        return 32767;
    return int16_t(std::lround(value));
}

// The difference is unsigned, so nowMs must not be earlier than startMs.
double PlaySeconds(uint64_t startMs, uint64_t nowMs) { return double(nowMs - startMs) / 1000.0; }
