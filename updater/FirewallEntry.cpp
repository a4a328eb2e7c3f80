#include "updater/FirewallEntry.h"

#include <cctype>
#include <cstring>

namespace {

const char kUpdaterFile[] = "Quorvan.exe";
const char kLauncherFile[] = "Launcher.yvx";
const char kEnabledSuffix[] = ":*:Enabled:QuorvanLauncher";

bool EqualsNoCase(const std::string& a, const char* b)
{
    size_t n = strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "C:\..." or a UNC "\\server\share\...": anything else could be resolved against some
// other folder by the firewall.
bool IsAbsolute(const std::string& path)
{
    if (path.size() >= 3 && isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
        (path[2] == '\\' || path[2] == '/'))
        return true;
    return path.size() >= 3 && path[0] == '\\' && path[1] == '\\' && path[2] != '\\';
}

} // namespace

bool CFirewallEntry::Build(const std::string& installPath, FirewallEntryText* entry)
{
    if (installPath.find('\0') != std::string::npos || !IsAbsolute(installPath))
        return false;
    size_t slash = installPath.find_last_of("\\/");
    if (slash == std::string::npos || !EqualsNoCase(installPath.substr(slash + 1), kUpdaterFile))
        return false;
    std::string folder = installPath.substr(0, slash + 1);
    // A ':' beyond the drive's would end the path inside the firewall's own form.
    if (folder.find(':', 2) != std::string::npos)
        return false;
    entry->name = folder + kLauncherFile;
    entry->data = entry->name + kEnabledSuffix;
    return entry->data.size() + 1 <= kBufferSize;
}
