#pragma once
// Writes entries of the cinema archive (".\Res-Tex\cinema.tex") from their text sources:
// library code of the data builder that tests use for their fixture tracks. Portable.
//
// A source is comma-separated; blank lines and lines starting with '#' are skipped:
//   look,MODE                       the header's look mode (once, before the keys)
//   px,py,pz,hx,hy,hz,ux,uy,uz,ex,ey,ez,speed,turn
//                                   one key per row, the 14 words in record order
//                                   (position, heading, up, extra, speed, turn factor)
#include "core/services/ArchiveWriter.h"
#include "world/CinemaTrack.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cinemawriter {

struct CinemaSource {
    int32_t lookMode = 0;
    std::vector<CinemaKey> keys;
};

// The entry's bytes: key count, look mode, 120 zero bytes, then the 56-byte keys.
std::vector<uint8_t> BuildEntry(const std::vector<CinemaKey>& keys, int32_t lookMode);

// Reads a source text; false with the line and the reason in `error`.
bool ParseSource(const std::string& text, CinemaSource* out, std::string* error);

// Adds one entry per "*.csv" file of the folder, named by the file name without ".csv",
// in name order; false (with a message) when the folder cannot be read or a source is bad.
bool AddFolder(CArchiveWriter* archive, const std::string& folder, std::string* error);

}  // namespace cinemawriter
