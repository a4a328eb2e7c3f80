#pragma once
// The native tools of the sibling native build (the stand-in servers, the data builder)
// as a Windows test under Wine finds and starts them.
#include "core/services/WindowsHeaders.h"

#include <string>

// A variable of the test environment; empty when unset.
std::string TestEnv(const char* name);

// The native build folder: YVEX_NATIVE_BINARY_DIR, else <YVEX_BINARY_DIR>/../native.
std::string NativeBinaryDir();
// A program of the native build by its path below that folder, e.g.
// "tools/standin/yvex-standin".
std::string NativeTool(const std::string& relativePath);

// A unix path from the test environment as a Windows path (drive Z:).
std::string WindowsPathOf(const std::string& unixPath);

// Starts yvex-standin in `folder` on free field and IM ports with the repository's keys
// file. It writes its pid to "standin.pid", its log to "standin.log", its ready line to
// "ready.txt" and its error output to "standin.err" there: it holds none of the test
// program's own output, so a stand-in that outlives its test never keeps CTest waiting for
// that output to close. `extraArguments` (shell words without double quotes) go before
// the keys option. True when the shell was started.
bool StartStandin(const std::string& standin, const std::string& folder, const std::string& extraArguments);

// The shell command that ends the stand-in started in `folder`: it signals the pid of
// "standin.pid" only while that process is still that stand-in. A stand-in that ended by
// itself (its lifetime ran out while a loaded machine stretched the test) leaves its pid
// free, and on a busy machine the system soon gives that number to another process, such
// as another test program, which a plain kill would end.
std::string StopStandinCommand(const std::string& folder);

// Waits up to `timeoutMs` for the "ready field=P im=Q pre=R" line in `readyFile` and
// reads its ports; `imPort` may be null when only the field port is wanted. True when
// every port asked for is above zero.
bool WaitForStandinPorts(const std::string& readyFile, DWORD timeoutMs, int* fieldPort, int* imPort);
