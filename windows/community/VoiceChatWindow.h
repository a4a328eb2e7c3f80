#pragma once
// The voice-chat window.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CVoiceChatWindow : public CTracedWindow
{
public:
    explicit CVoiceChatWindow(CNodeBase* parent = nullptr);
    ~CVoiceChatWindow() override;

    char partnerName[20] = {};    // the typed partner name
};
