#pragma once
// A scripted session captured from the stand-in run in this process: the stand-in serves
// the sample accounts with a script and --capture; a plain client connects on both links,
// sends its requests in order and reads until the script has closed both connections.
// The capture (StandinCapture.h) is what the client was sent. Native only.
#include <cstdint>
#include <string>
#include <vector>

struct CaptureRequest
{
    int link;                       // 0 field, 1 IM
    std::vector<uint8_t> message;   // [u16 type][body]
};

// A message of the type with the body's bytes.
std::vector<uint8_t> RequestMessage(uint16_t type, const void* body, size_t length);
// The client's usual opening: both logins as the sample pilot, the first character, the
// game start and the map info request.
std::vector<CaptureRequest> SampleSessionRequests();

// Runs the session; false with a reason when the stand-in cannot start, a connection
// fails, or the script does not close both links within timeoutMs. sourceDir holds
// data/keys.ini and data/sample/standin/accounts.csv.
bool RunCaptureSession(const std::string& sourceDir, const std::string& script,
                       const std::vector<CaptureRequest>& requests, int timeoutMs,
                       std::vector<uint8_t>* capture, std::string* why);
