/*
 * Sets up the disk and network surroundings a client run needs, and undoes them through
 * destructors. Preparing a folder loads the keys file into the process-wide settings, copies it
 * and saves a cache file beside it. The working-folder object does this in a new temporary folder
 * before making it current, while the listener holds a loopback port open.
 */
#include "GameAppTestSupport.h"
#include "tests/support/InfoCacheHostDefaults.h"

#include "core/services/KeySettings.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoCacheHost.h"
#include "gamedata/InfoLock.h"
#include "tests/support/TempFolders.h"

#include <cstdlib>
#include <vector>

namespace
{
// With YVEX_SOURCE_DIR set to /src this gives Z:\src\data\keys.ini. Unset, it gives
// .\data\keys.ini, which depends on the current folder, so call it before switching folders.
std::string KeysFile()
{
    const char* source = std::getenv("YVEX_SOURCE_DIR");
    std::string path = std::string(source != nullptr ? source : ".") + "/data/keys.ini";
    for (char& c : path)
        if (c == '/')
            c = '\\';
    // A unix path resolves through drive Z:.
    return path[0] == '\\' ? "Z:" + path : path;
}
}  // namespace

bool PrepareClientFolder(const std::string& folder)
{
    const std::string keys = KeysFile();
    CKeySettings::Global().LoadFile(keys);
    if (!CopyFileA(keys.c_str(), (folder + "\\keys.ini").c_str(), FALSE))
        return false;
    const std::string cacheFolder = folder + "\\Res-Tex\\";
    CreateDirectoryA(cacheFolder.c_str(), nullptr);
    CNoInfoLock lock;
    CQuietInfoCacheHost host;
    std::vector<uint32_t> a, b, c, d;
    // The cache gets pointers to the four queues, so they are declared first and outlive it.
    CInfoCache cache(lock, InfoRequestQueues{&a, &b, &c, &d}, host, cacheFolder);
    return cache.Save();
}

ClientWorkingFolder::ClientWorkingFolder()
{
    path_ = CreateTempFolder("yvex-app");
    PrepareClientFolder(path_);
    GetCurrentDirectoryA(MAX_PATH, previous_);
    SetCurrentDirectoryA(path_.c_str());
}

ClientWorkingFolder::~ClientWorkingFolder()
{
    // Step out first, as Windows does not remove a process's current folder.
    SetCurrentDirectoryA(previous_);
    // The client leaves its files below the folder; remove them best-effort.
    const char* files[] = {"keys.ini", "option.sys", "Res-Tex\\omi.tex", "Res-Tex\\omi_o.tex",
                           "Res-Tex\\omi_n.tex"};
    for (const char* file : files)
        DeleteFileA((path_ + "\\" + file).c_str());
    // RemoveDirectoryA removes only empty folders, so the inner one goes first.
    RemoveDirectoryA((path_ + "\\Res-Tex").c_str());
    RemoveDirectoryA(path_.c_str());
}

LoopbackListener::LoopbackListener(int wantedPort)
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(wantedPort));
    bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Nothing accepts: every connection of the test stays queued, so the queue is the longest there is.
    listen(socket_, SOMAXCONN);
    int length = sizeof address;
    // For wanted port 0 the system chooses during bind, so the real number is read back here.
    getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener()
{
    closesocket(socket_);
    WSACleanup();
}
