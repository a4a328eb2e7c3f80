#pragma once
// Bodies of the pre-server messages that the updater reads and writes. Each message on
// the link is [u16 type][body], little-endian, in the scrambled packet frame of the
// game's sockets. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Body of T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_VERSION: the installed launcher's version.
struct LauncherVersionBody
{
    uint16_t parts[4];
};

// Body of T_PC_DEFAULT_UPDATE_LAUNCHER_UPDATE_INFO: update by FTP.
struct LauncherUpdateInfo
{
    uint16_t version[4];
    char server[64];
    uint16_t port;
    char account[20];
    char password[20];
    char path[256];
};

// Body of T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_UPDATE_INFO: update by HTTP or FTP.
struct NewLauncherUpdateInfo
{
    uint32_t method;     // kUpdateMethodHttp, anything else FTP
    uint16_t version[4];
    char server[64];
    uint16_t port;
    char account[20];    // FTP only
    char password[20];   // FTP only
    char path[256];      // for HTTP the object path of the request
    uint8_t spare[2];
};

#pragma pack(pop)

static_assert(sizeof(LauncherVersionBody) == 8, "version body");
static_assert(sizeof(LauncherUpdateInfo) == 370, "FTP update body");
static_assert(offsetof(LauncherUpdateInfo, server) == 8, "server");
static_assert(offsetof(LauncherUpdateInfo, port) == 72, "port");
static_assert(offsetof(LauncherUpdateInfo, account) == 74, "account");
static_assert(offsetof(LauncherUpdateInfo, password) == 94, "password");
static_assert(offsetof(LauncherUpdateInfo, path) == 114, "path");
static_assert(sizeof(NewLauncherUpdateInfo) == 376, "new update body");
static_assert(offsetof(NewLauncherUpdateInfo, version) == 4, "version");
static_assert(offsetof(NewLauncherUpdateInfo, server) == 12, "server");
static_assert(offsetof(NewLauncherUpdateInfo, port) == 76, "port");
static_assert(offsetof(NewLauncherUpdateInfo, account) == 78, "account");
static_assert(offsetof(NewLauncherUpdateInfo, password) == 98, "password");
static_assert(offsetof(NewLauncherUpdateInfo, path) == 118, "path");

constexpr uint32_t kUpdateMethodHttp = 1;
constexpr uint16_t kPreServerPort = 15100;

// The port the updater asks the pre server on: 15100, unless `setting` (the environment's
// QUORVAN_PRE_SERVER_PORT, for a test rig where several runs share the machine's port
// 15100) is a whole number from 1 to 65535 and nothing else.
inline uint16_t PreServerPortFrom(const char* setting)
{
    if (setting == nullptr || *setting == '\0')
        return kPreServerPort;
    uint32_t port = 0;
    for (const char* c = setting; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return kPreServerPort;
        port = port * 10 + uint32_t(*c - '0');
        if (port > 65535)
            return kPreServerPort;
    }
    return port != 0 ? uint16_t(port) : kPreServerPort;
}
