// The pre-server link: the updater announces the launcher version it has installed. The
// stand-in measures and logs the request; what it answers (up to date, an FTP or HTTP
// update, an error, anything else) is the script's choice, e.g.
//     pre wait-for T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_VERSION
//     pre send T_PC_DEFAULT_UPDATE_LAUNCHER_VERSION_OK
#include <cstdio>

#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinSession.h"

namespace {

uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

void OnLauncherVersion(CStandinSession& session, const uint8_t* message, int length)
{
    if (length < 10)
        return;
    char version[32];
    std::snprintf(version, sizeof version, "%u.%u.%u.%u", U16(message + 2), U16(message + 4),
                  U16(message + 6), U16(message + 8));
    session.values()["launcher-version"] = version;
    session.Log("launcher version %s", version);
}

}  // namespace

void RegisterPreServerHandlers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkPre, T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_VERSION, 10,
                              OnLauncherVersion));
}
