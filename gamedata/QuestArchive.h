// The quest script archive read whole in archive order (the head first, then the
// entries as they were packed), unscrambled with its key. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct QuestArchiveEntry {
    std::string name;
    std::vector<char> text;
};

// Reads the archive's bytes into entries; false when it is not a well-formed archive.
bool ParseQuestArchive(std::vector<uint8_t> bytes, const std::string& key,
                       std::vector<QuestArchiveEntry>& entries);
// The same from a file ('\\' in the path is read as '/' off Windows).
bool LoadQuestArchive(const std::string& path, const std::string& key,
                      std::vector<QuestArchiveEntry>& entries);
