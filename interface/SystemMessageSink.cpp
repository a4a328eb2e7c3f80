#include "interface/SystemMessageSink.h"

CSystemMessageSink::CSystemMessageSink() : CLifecycleNode("CSystemMessageSink") {}

CSystemMessageSink::~CSystemMessageSink() = default;

void CSystemMessageSink::AddMessage(const char*, uint32_t, int, const char*, int)
{
    // The chat and notice lines belong to the in-game main interface, which does not
    // exist yet in any state.
    ++droppedLines;
}
