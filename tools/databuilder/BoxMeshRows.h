#pragma once
// Text-mesh archives made of one box each, read from a CSV table of the sample sources.
#include "tools/databuilder/SampleRegistry.h"

#include <string>

// Writes one one-entry model archive per row of `csv` (relative to the repository):
//   file,centre x,centre y,centre z,half x,half y,half z,colour (RGB hex)[,textures]
// The box is lit by a material of the row's colour. The optional last column lists ARGB
// hex colours (space-separated): each becomes an 8 x 8 BMP image of the archive ("1.bmp",
// "2.bmp", ...), the frames that frame-stepping effects show in turn. A row without
// textures glows in its colour, so that it shows whatever the lights.
bool WriteBoxMeshRows(const SampleContext& ctx, const std::string& csv);
