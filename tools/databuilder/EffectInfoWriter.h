#pragma once
// Writes effectInfo.inf entries from a text source: sections "[NNNNNNNN]" name the
// entries, "kind = mesh|sprite|particles|trail" picks the block, and "field = value"
// lines set the block's fields by name (numbers, device names of blend factors and
// colour operations, names, or lists of these). Unset bytes stay 0.
#include "core/services/ArchiveWriter.h"

#include <string>

// Adds one entry per section to the archive; false with a message naming the line on
// any unknown kind or field, bad value or missing kind.
bool WriteEffectInfoEntries(const std::string& source, CArchiveWriter* archive, std::string* error);
