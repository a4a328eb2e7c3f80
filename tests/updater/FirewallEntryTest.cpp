/*
 * Checks how CFirewallEntry::Build turns the updater's install path into the name and data of a
 * firewall list value. An accepted path keeps its folder and gets the launcher's file name in
 * place of the updater's; the data is that name plus a fixed tail. Paths of another form, or too
 * long for the limit, must make Build return false.
 */
#include "updater/FirewallEntry.h"

#include <gtest/gtest.h>

TEST(FirewallEntry, NamesTheLauncherBesideTheUpdater)
{
    struct Case
    {
        const char* installPath;
        const char* name;
    };
    // The updater's name matches in capitals too, while the folder's own spelling is carried over
    // unchanged. A network share counts as a full path.
    const Case cases[] = {
        {"D:\\Quorvan\\Quorvan.exe", "D:\\Quorvan\\Launcher.yvx"},
        {"C:\\Games\\Quorvan\\Quorvan.exe", "C:\\Games\\Quorvan\\Launcher.yvx"},
        {"c:\\Program Files\\Brenvik Soft\\QUORVAN.EXE", "c:\\Program Files\\Brenvik Soft\\Launcher.yvx"},
        {"\\\\server\\share\\Quorvan.exe", "\\\\server\\share\\Launcher.yvx"},
        // The file name decides, not the first "Quorvan.exe" inside the path.
        {"C:\\Quorvan.exe.old\\Quorvan.exe", "C:\\Quorvan.exe.old\\Launcher.yvx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installPath);
        FirewallEntryText entry;
        ASSERT_TRUE(CFirewallEntry::Build(c.installPath, &entry));
        EXPECT_EQ(c.name, entry.name);
        EXPECT_EQ(std::string(c.name) + ":*:Enabled:QuorvanLauncher", entry.data);
    }
}

TEST(FirewallEntry, RefusesAnythingButAFullPathOfTheUpdater)
{
    const char* bad[] = {
        "",
        "Quorvan.exe",                          // no folder: would name a bare file
        "Games\\Quorvan.exe",                   // relative
        "C:\\Games\\Other.exe",
        "C:\\Games\\Quorvan.exe\\",             // a folder
        "C:\\Games\\Quorvan.exe.bak",
        "C:\\Ga:mes\\Quorvan.exe",              // a ':' would cut the firewall's form
    };
    for (const char* path : bad) {
        SCOPED_TRACE(path);
        FirewallEntryText entry;
        EXPECT_FALSE(CFirewallEntry::Build(path, &entry));
    }
}

TEST(FirewallEntry, KeepsTheDataWithinTheSystemPathLimit)
{
    // Data = folder + "Launcher.yvx" + ":*:Enabled:QuorvanLauncher" + zero <= 260.
    const size_t fixed = 12 + 26 + 1;
    // The folder gets 260 - 39 = 221 characters: 3 for the drive, 217 letters and the closing
    // backslash. The 12 + 26 that follow make 259, and the zero fills the 260.
    std::string fits = "C:\\" + std::string(260 - fixed - 3 - 1, 'a') + "\\";
    ASSERT_EQ(260 - fixed, fits.size());
    FirewallEntryText entry;
    EXPECT_TRUE(CFirewallEntry::Build(fits + "Quorvan.exe", &entry));
    EXPECT_EQ(259u, entry.data.size());
    // One letter more gives a folder of 222 and data of 261 with its zero, the first length
    // refused.
    EXPECT_FALSE(CFirewallEntry::Build("C:\\a" + fits.substr(3) + "Quorvan.exe", &entry));
}
