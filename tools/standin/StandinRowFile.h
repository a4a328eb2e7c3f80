#pragma once
// What the stand-in's scripted plays (units, items, battle, skill paths) share: reading
// their comma-separated row files, the clock of a play and finding a client's play by its
// connection.
#include "tools/standin/StandinSession.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The fields of a line between the separators. With `keepTrailingEmpty` a line ending in
// the separator has an empty last field (std::getline alone drops it).
std::vector<std::string> SplitRow(const std::string& line, char separator, bool keepTrailingEmpty = false);
// A field as a real number, and as a whole number (decimal, 0x hex or 0 octal); 0 when
// it is not one.
double RowReal(const std::string& text);
uint32_t RowNumber(const std::string& text);

// The file named by the environment variable; empty when it is unset or empty.
std::string NamedRowFile(const char* variable);

// Reads the rows of a file: '\r' line ends are taken off, empty lines and lines starting
// with '#' skipped; `row` gets each other line's comma-separated fields and the line
// itself. False when the file cannot be opened.
using RowReader = std::function<void(const std::vector<std::string>& fields, const std::string& line)>;
bool ReadRowFile(const std::string& path, const RowReader& row, bool keepTrailingEmpty = false);

// A world coordinate as the 16-bit value of the wire: rounded, and clamped to the range
// instead of wrapping.
int16_t Wire16(double value);

// Seconds from a play's start to `nowMs`.
double PlaySeconds(uint64_t startMs, uint64_t nowMs);

// The play of this session's connection once it has started (at the client's first
// position report); null before.
template <class Play>
Play* StartedPlay(std::map<int, Play>& plays, const CStandinSession& session)
{
    auto found = plays.find(session.id());
    return found != plays.end() && found->second.started ? &found->second : nullptr;
}

// The same, only on the field link: the plays' tickers have nothing to do elsewhere.
template <class Play>
Play* StartedFieldPlay(std::map<int, Play>& plays, const CStandinSession& session)
{
    return session.link() == kLinkField ? StartedPlay(plays, session) : nullptr;
}
