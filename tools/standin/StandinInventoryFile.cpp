/*
 * Finds and loads the store list file, which is read once per process and then served from memory.
 */
#include "tools/standin/StandinInventoryFile.h"

#include <cstdio>
#include <cstdlib>

std::string StandinInventoryPath()
{
    const char* named = std::getenv("YVEX_STANDIN_INVENTORY");
    return named != nullptr && *named != '\0' ? named : "standin/inventory.tex";
}

const std::vector<StandinInventoryEntry>& StandinInventory()
{
    static bool loaded = false;
    static std::vector<StandinInventoryEntry> entries;
    if (loaded)
        return entries;
    // Set before the file is opened, so a failed open is not retried and later calls return the
    // empty list.
    loaded = true;
    if (std::FILE* file = std::fopen(StandinInventoryPath().c_str(), "rb")) {
        StandinInventoryEntry entry;
        // An incomplete last record is dropped: 250 bytes give two entries.
        while (std::fread(&entry, sizeof entry, 1, file) == 1)
            entries.push_back(entry);
        std::fclose(file);
    }
    return entries;
}
