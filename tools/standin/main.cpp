// yvex-standin: a stand-in for the game's servers on 127.0.0.1, for tests and local runs.
//
//   yvex-standin --field-port P --im-port Q [--pre-port R] [--second-field-port S]
//                [--keys PATH] [--log FILE] [--script FILE] [--capture FILE] [--lifetime-ms N]
//                [--once]
//
// Each given port (0 picks a free one) serves one link. Every message received is logged
// by name; the script (format in StandinScript.h) says what is sent to each client, and
// the handler modules (StandinHandlerTable.cpp) answer requests. Once listening, the
// program prints "ready field=P im=Q pre=R" (-1 for a link not served) on standard output,
// followed by " field2=S" when a second field server listens (the target of a warp to
// another field server, which logs in there again).
// --lifetime-ms ends the server by itself after N ms, --once when its last connection has
// closed (for starters that cannot signal it, such as a test under Wine). --capture writes
// every packet sent in a whole frame to FILE (format in StandinCapture.h).
#include <csignal>
#include <cstdio>
#include <string>

#include "tools/standin/StandinServer.h"

namespace {

void OnSignal(int)
{
    CStandinServer::Stop();
}

}  // namespace

int main(int argc, char** argv)
{
    StandinOptions options;
    std::string error;
    if (!ParseStandinOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "yvex-standin: %s\n", error.c_str());
        std::fprintf(stderr, "usage: yvex-standin --field-port P --im-port Q [--pre-port R] "
                             "[--second-field-port S] [--keys PATH] [--log FILE] [--script FILE] [--capture FILE] "
                             "[--lifetime-ms N] [--once]\n");
        return 2;
    }
    CStandinServer server;
    if (!server.Start(options)) {
        std::fprintf(stderr, "yvex-standin: %s\n", server.error().c_str());
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("ready field=%d im=%d pre=%d", server.Port(kLinkField), server.Port(kLinkIm),
                server.Port(kLinkPre));
    if (server.SecondFieldPort() >= 0)
        std::printf(" field2=%d", server.SecondFieldPort());
    std::printf("\n");
    std::fflush(stdout);
    server.Run();
    return 0;
}
