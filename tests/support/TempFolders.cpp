/*
 * The process id and a counter that lives as long as the process keep paths with one prefix
 * distinct.
 */
#include "tests/support/TempFolders.h"

#include <cstdio>

std::string CreateTempFolder(const char* prefix)
{
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static int counter = 0;
    char name[MAX_PATH];
    std::snprintf(name, sizeof name, "%s%s-%lu-%d", base, prefix, GetCurrentProcessId(), ++counter);
    CreateDirectoryA(name, nullptr);
    return name;
}
