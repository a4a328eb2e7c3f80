// The help desk's questions and answers: FAQ_MAIN.txt and FAQ_SUB.txt beside the client,
// copied byte for byte from data/sample/faq/ (their line ends and double-byte text are
// part of what the window reads).
#include "tools/databuilder/SampleRegistry.h"

namespace {

bool WriteFaqFiles(const SampleContext& ctx)
{
    for (const char* name : {"FAQ_MAIN.txt", "FAQ_SUB.txt"}) {
        std::string text;
        if (!ctx.ReadSource(std::string("data/sample/faq/") + name, &text) ||
            !ctx.WriteFile(name, text.data(), text.size()))
            return false;
    }
    return true;
}

} // namespace

YVEX_SAMPLE_WRITER(FaqFiles, 106, WriteFaqFiles);
