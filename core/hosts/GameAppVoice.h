#pragma once
// The voice bridge's transport over the running client: commands go to the voice-chat
// program the client started, voice messages to the IM socket, lines to the system message
// sink, questions to the message boxes; the own character, its formation manager and the
// formation window's talking marks answer what the bridge reads.
#include "handlers/VoiceBridge.h"

class CGameApp;

class CGameAppVoiceTransport final : public IVoiceTransport
{
public:
    explicit CGameAppVoiceTransport(CGameApp& app) : app_(app) {}

    void SendCommand(uint32_t dataWord, const void* data, size_t size) override;
    void SendIm(uint16_t type, const void* body, size_t size) override;
    void Print(const char* text, uint32_t colour, int lineKind) override;
    void OpenBox(int kind, const char* text, int timeoutSeconds, const char* sender) override;
    int BoxesClosing() override;
    VoiceOwnFacts OwnFacts() override;
    int FormationVoiceFlag() override;
    void SetFormationVoiceFlag(int flag) override;
    // The brigade page keeps the brigade's voice flag and the own rank once it exists; until
    // then the flag is kept here and the rank reads 0.
    int BrigadeVoiceFlag() override;
    void SetBrigadeVoiceFlag(int flag) override;
    void SetMemberTalking(const char* name, uint32_t flag) override;

private:
    CGameApp& app_;
    int brigadeVoiceFlag_ = 0;
};
