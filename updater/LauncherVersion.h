#pragma once
// The updater's view of one launcher version: four 16-bit parts and their text.
// Portable: no Windows header.
#include <cstdint>

struct LauncherVersionInfo
{
    uint16_t parts[4];   // first to last
    char text[64];       // "%d.%d.%d.%d", or empty while the parts were not all known
};

class CLauncherVersion
{
public:
    // Reads a stored version text: at most its first 63 characters, tokens split at runs
    // of '.', up to four of them converted by their leading decimal digits (none gives 0)
    // and cut to 16 bits. Only a text with all four tokens gets its text made anew; with
    // fewer the parts found are set, the rest 0, and the text stays empty.
    static LauncherVersionInfo Parse(const char* stored);

    // Sets the parts and makes the text from them.
    static void SetParts(LauncherVersionInfo* info, const uint16_t parts[4]);

    // Makes the text from the parts when it is empty (before a save).
    static void EnsureText(LauncherVersionInfo* info);
};
