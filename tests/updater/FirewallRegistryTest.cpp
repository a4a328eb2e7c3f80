// The updater's firewall registration against the registry under Wine: an entry of the
// launcher's name that the list already holds stays exactly as it was (its type and its
// bytes), whatever its form; without one the enabled entry is added.
#include "updater/LauncherApp.h"

#include "tests/updater/UpdaterTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using updater_test::DeleteTree;
using updater_test::SetString;

const char* kInstallKey = "SOFTWARE\\Brenvik Soft\\Quorvan(Eng)";
const char* kEntryName = "D:\\Quorvan\\Launcher.yvx";

struct RawValue
{
    DWORD type = 0;
    std::vector<uint8_t> data;
};

// A value of the firewall's list as stored: its type and its bytes.
bool ReadListValue(const char* name, RawValue* value)
{
    HKEY list;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, CLauncherApp::kFirewallListKey, 0, KEY_QUERY_VALUE, &list) != ERROR_SUCCESS)
        return false;
    DWORD size = 0;
    LONG rc = RegQueryValueExA(list, name, nullptr, &value->type, nullptr, &size);
    value->data.assign(size, 0);
    if (rc == ERROR_SUCCESS && size > 0)
        rc = RegQueryValueExA(list, name, nullptr, &value->type, value->data.data(), &size);
    RegCloseKey(list);
    return rc == ERROR_SUCCESS;
}

bool WriteListValue(const char* name, DWORD type, const std::vector<uint8_t>& data)
{
    HKEY list;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, CLauncherApp::kFirewallListKey, 0, nullptr, 0, KEY_WRITE, nullptr, &list,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const LONG rc = RegSetValueExA(list, name, 0, type, data.data(), DWORD(data.size()));
    RegCloseKey(list);
    return rc == ERROR_SUCCESS;
}

// A text's bytes with their terminating zero, as a REG_SZ value stores them.
std::vector<uint8_t> Text(const char* text)
{
    return std::vector<uint8_t>(text, text + std::strlen(text) + 1);
}

// The list with one value of another program and the updater's install path.
void FreshRegistry()
{
    DeleteTree(HKEY_LOCAL_MACHINE, CLauncherApp::kFirewallListKey);
    DeleteTree(HKEY_LOCAL_MACHINE, kInstallKey);
    ASSERT_TRUE(WriteListValue("C:\\Other.exe", REG_SZ, Text("C:\\Other.exe:*:Enabled:Other")));
    ASSERT_TRUE(SetString(HKEY_LOCAL_MACHINE, kInstallKey, "InstallPath", "D:\\Quorvan\\Quorvan.exe"));
}

}  // namespace

TEST(FirewallEntry, NeverTouchesAnExistingEntry)
{
    struct Case
    {
        const char* name;
        DWORD type;
        std::vector<uint8_t> data;
    };
    const Case cases[] = {
        {"the user's own enabled entry", REG_SZ, Text("D:\\Quorvan\\Launcher.yvx:LocalSubNet:Enabled:Mine")},
        {"an entry the user disabled", REG_SZ, Text("D:\\Quorvan\\Launcher.yvx:*:Disabled:QuorvanLauncher")},
        {"an empty text", REG_SZ, Text("")},
        {"a value of another type", REG_BINARY, {0x01, 0x02, 0x03}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshRegistry();
        ASSERT_TRUE(WriteListValue(kEntryName, c.type, c.data));
        TheApp().RegisterFirewallException();
        RawValue after;
        ASSERT_TRUE(ReadListValue(kEntryName, &after));
        EXPECT_EQ(c.type, after.type);
        EXPECT_EQ(c.data, after.data);
    }

    // Without an entry the same registration writes the enabled one, beside the other
    // program's, which stays as it was.
    FreshRegistry();
    TheApp().RegisterFirewallException();
    RawValue added;
    ASSERT_TRUE(ReadListValue(kEntryName, &added));
    EXPECT_EQ(DWORD(REG_SZ), added.type);
    EXPECT_EQ(Text("D:\\Quorvan\\Launcher.yvx:*:Enabled:QuorvanLauncher"), added.data);
    RawValue other;
    ASSERT_TRUE(ReadListValue("C:\\Other.exe", &other));
    EXPECT_EQ(Text("C:\\Other.exe:*:Enabled:Other"), other.data);

    DeleteTree(HKEY_LOCAL_MACHINE, CLauncherApp::kFirewallListKey);
    DeleteTree(HKEY_LOCAL_MACHINE, kInstallKey);
}
