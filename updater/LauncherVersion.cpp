#include "updater/LauncherVersion.h"

#include <cstdio>
#include <cstring>

namespace {

// Decimal text-to-number of the token's leading digits, reduced to 16 bits. Working
// in 16 bits as we go keeps a long digit run from overflowing.
uint16_t LeadingNumber(const char* token, size_t length)
{
    // Each step keeps the low 16 bits: "70000" ends as 70000 - 65536 = 4464, and "-1" wraps to
    // 65535.
    uint32_t value = 0;
    size_t i = 0;
    if (i < length && (token[i] == '+' || token[i] == '-'))
        ++i;
    // Reads the first character without looking at the length; Parse passes only tokens of at
    // least one character.
    bool negative = token[0] == '-';
    for (; i < length && token[i] >= '0' && token[i] <= '9'; ++i)
        value = (value * 10 + static_cast<uint32_t>(token[i] - '0')) & 0xFFFFu;
    if (negative)
        value = (0x10000u - value) & 0xFFFFu;
    return static_cast<uint16_t>(value);
}

void MakeText(LauncherVersionInfo* info)
{
    snprintf(info->text, sizeof(info->text), "%d.%d.%d.%d", info->parts[0], info->parts[1],
             info->parts[2], info->parts[3]);
}

} // namespace

LauncherVersionInfo CLauncherVersion::Parse(const char* stored)
{
    LauncherVersionInfo info;
    memset(&info, 0, sizeof(info));
    char buffer[64];
    snprintf(buffer, sizeof(buffer), "%s", stored ? stored : "");

    int found = 0;
    const char* p = buffer;
    while (found < 4) {
        // Skipping whole runs of dots means "1..2.3" has three tokens: the parts become 1, 2, 3, 0
        // and the text stays empty.
        while (*p == '.')
            ++p;
        if (*p == '\0')
            break;
        const char* end = strchr(p, '.');
        size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
        info.parts[found++] = LeadingNumber(p, length);
        p += length;
    }
    if (found == 4)
        MakeText(&info);
    return info;
}

void CLauncherVersion::SetParts(LauncherVersionInfo* info, const uint16_t parts[4])
{
    memcpy(info->parts, parts, sizeof(info->parts));
    MakeText(info);
}

void CLauncherVersion::EnsureText(LauncherVersionInfo* info)
{
    // Text that is already there is kept even if the parts were changed directly; SetParts renews
    // both.
    if (info->text[0] == '\0')
        MakeText(info);
}
