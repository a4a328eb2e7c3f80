#pragma once
// The application's settings profile in the registry: after SetRegistryKey(company)
// the values of a section live under the key
//     HKEY_CURRENT_USER\Software\<company>\<application>\<section>
// as the application frameworks of Windows keep them.
#include "core/services/WindowsHeaders.h"

#include <string>

class CRegistryProfile
{
public:
    explicit CRegistryProfile(const char* applicationName) : m_application(applicationName) {}

    void SetRegistryKey(const char* company) { m_company = company; }
    bool HasRegistryKey() const { return !m_company.empty(); }

    // The key path below HKEY_CURRENT_USER of the section.
    std::string SectionKey(const char* section) const;

    // The string value, or the default when absent, unreadable or not a string.
    std::string GetProfileString(const char* section, const char* entry, const char* def) const;
    DWORD GetProfileInt(const char* section, const char* entry, DWORD def) const;
    bool WriteProfileString(const char* section, const char* entry, const char* value);

    const std::string& ApplicationName() const { return m_application; }

private:
    // False without a company key or when the section cannot be opened.
    bool OpenSectionForRead(const char* section, HKEY* key) const;

    std::string m_application;
    std::string m_company;
};
