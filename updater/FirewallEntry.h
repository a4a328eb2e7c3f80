#pragma once
// The launcher's entry in the firewall's list of authorised applications: its value
// name is the launcher's full path, its data the firewall's "path:scope:status:
// description" form. Portable: no Windows header.
#include <string>

struct FirewallEntryText
{
    std::string name;   // "<install folder>\Launcher.yvx"
    std::string data;   // name + ":*:Enabled:QuorvanLauncher"
};

class CFirewallEntry
{
public:
    static constexpr size_t kBufferSize = 260;   // the system's path limit, zero included

    // Builds the entry from the updater's install path (the "InstallPath" value, the full
    // path of "Quorvan.exe"). False when the path is no absolute path whose last component
    // is "Quorvan.exe", or when name or data would not fit the 260-byte buffers: the
    // firewall list must only ever name the launcher by its full path.
    static bool Build(const std::string& installPath, FirewallEntryText* entry);

    // The entry is written only when the list holds no value of that name: an entry the
    // user disabled stays disabled, an existing enabled one stays as it is.
    static bool ShouldWrite(bool existing) { return !existing; }
};
