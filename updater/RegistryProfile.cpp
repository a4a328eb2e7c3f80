/*
 * Reads and writes single settings below the current user's registry key, opening and closing the
 * section's key within each call. Reads fall back to the caller's default, while a write reports
 * failure as false. Without a company name neither touches the registry.
 */
#include "updater/RegistryProfile.h"

#include <vector>

std::string CRegistryProfile::SectionKey(const char* section) const
{
    return "Software\\" + m_company + "\\" + m_application + "\\" + section;
}

// On true the caller owns the key and must close it. Reading does not create a missing section.
bool CRegistryProfile::OpenSectionForRead(const char* section, HKEY* key) const
{
    return HasRegistryKey() &&
           RegOpenKeyExA(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, KEY_READ, key) == ERROR_SUCCESS;
}

std::string CRegistryProfile::GetProfileString(const char* section, const char* entry,
                                               const char* def) const
{
    HKEY key;
    if (!OpenSectionForRead(section, &key))
        return def;
    DWORD type = 0;
    DWORD size = 0;
    std::string result = def;
    // The first query only asks for type and size, so the buffer can be made to fit. If the value
    // grows before the second query, that one fails and the default stays.
    if (RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size < 65536) {
        // The extra zero byte ends a value that was stored without its terminator.
        std::vector<char> data(size + 1, '\0');
        if (RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                             &size) == ERROR_SUCCESS)
            result.assign(data.data());   // stops at the first zero, stored or ours
    }
    RegCloseKey(key);
    return result;
}

DWORD CRegistryProfile::GetProfileInt(const char* section, const char* entry, DWORD def) const
{
    HKEY key;
    if (!OpenSectionForRead(section, &key))
        return def;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    LONG rc = RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // Only a four-byte REG_DWORD counts; a number stored as a string gives the default.
    return rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(value) ? value : def;
}

bool CRegistryProfile::WriteProfileString(const char* section, const char* entry, const char* value)
{
    if (!HasRegistryKey())
        return false;
    HKEY key;
    // Creates the missing keys on the path, or opens the existing one.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, nullptr, 0, KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    // The stored size of a REG_SZ value includes its terminating zero.
    LONG rc = RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                             static_cast<DWORD>(strlen(value) + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}
