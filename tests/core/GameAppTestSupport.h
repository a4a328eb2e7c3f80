#pragma once
// Helpers of the tests that start the application object or the client: the working
// folder a client run needs and loopback listeners that stand in for servers which
// accept connections.
#include "core/services/WindowsHeaders.h"

#include <string>

// Fills `folder` with what a client run reads at start-up: the keys file of the repo and
// the game-info cache file an installation ships (an empty one). Also loads the keys into
// this process's settings. False when a file could not be written.
bool PrepareClientFolder(const std::string& folder);

// Makes a fresh prepared folder the current folder for its lifetime.
class ClientWorkingFolder
{
public:
    ClientWorkingFolder();
    ~ClientWorkingFolder();
    const std::string& path() const { return path_; }
    std::string File(const char* name) const { return path_ + "\\" + name; }

private:
    std::string path_;
    char previous_[MAX_PATH] = {};
};

// A listening loopback socket: connections to it complete (they wait in its backlog).
// Port 0 picks a free port.
class LoopbackListener
{
public:
    explicit LoopbackListener(int wantedPort = 0);
    ~LoopbackListener();
    int port = 0;

private:
    SOCKET socket_ = INVALID_SOCKET;
};
