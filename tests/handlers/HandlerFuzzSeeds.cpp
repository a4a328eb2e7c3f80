// Writes the message fuzz target's seeds into a folder: one input per message type of
// both links, and the captures of the scripted stand-in sessions.
//   handlers_fuzz_seeds SOURCE_DIR OUTDIR
#include <cstdio>
#include <string>
#include <vector>

#include "tests/handlers/HandlerFuzzInput.h"
#include "tests/handlers/HandlerFuzzSessions.h"

namespace
{
// Succeeds only if every byte was written and the close worked too, since buffered data may not
// reach the disk until then. fclose stands first in the condition so that the file is closed even
// after a short write.
bool Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: handlers_fuzz_seeds SOURCE_DIR OUTDIR\n");
        return 2;
    }
    const std::string source = argv[1], out = argv[2];
    int written = 0;
    for (const std::vector<uint8_t>& seed : OnePerTypeSeeds()) {
        // The counter names the files type-0.bin, type-1.bin and so on, in table order, field link
        // first.
        if (!Write(out + "/type-" + std::to_string(written++) + ".bin", seed)) {
            std::fprintf(stderr, "handlers_fuzz_seeds: cannot write into %s\n", out.c_str());
            return 1;
        }
    }
    for (const ScriptedSession& session : FuzzSeedSessions()) {
        std::vector<uint8_t> capture;
        std::string why;
        // A session that fails ends the run with status 1; seeds already written stay in the
        // folder.
        if (!RunCaptureSession(source, session.script, session.requests, 20000, &capture, &why)) {
            std::fprintf(stderr, "handlers_fuzz_seeds: session %s: %s\n", session.name, why.c_str());
            return 1;
        }
        if (!Write(out + "/capture-" + session.name + ".bin", SeedFromCapture(capture)))
            return 1;
        // Continues the count from the type seeds, so the final line reports both kinds together.
        ++written;
    }
    std::printf("%d seeds\n", written);
    return 0;
}
