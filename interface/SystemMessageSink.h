#pragma once
// Prints notices and chat lines. Lines go to the chat and notice lines of the main interface; while no main interface exists they are dropped.
#include "world/LifecycleNode.h"

class CSystemMessageSink : public CLifecycleNode {
public:
    CSystemMessageSink();
    ~CSystemMessageSink() override;

    // Adds a line (colour, line kind, whisper partner, extra value) to the chat and notice
    // lines; dropped while the interface has no main interface to show it.
    void AddMessage(const char* text, uint32_t colour, int lineKind, const char* partner, int extra);

    // Lines dropped because nothing could show them.
    int droppedLines = 0;
};
