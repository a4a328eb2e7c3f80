#pragma once
// The one entry through which every part of the program prints a line for the player. It
// keeps nothing: a line goes to the in-game chat window when the interface root, its main
// interface and the chat window exist, else it is dropped for good.
#include "world/LifecycleNode.h"

#include <cstdint>

// The chat channel a line belongs to; the chat window files lines by it.
enum ChatLineKind {
    kChatSystem = 0,
    kChatFormation = 1,
    kChatBrigade = 2,
    kChatSell = 3,
    kChatMap = 4,
    kChatWhisper = 5,
    kChatVoiceError = 6,
    kChatRegion = 7,
    kChatNotice = 8,
    kChatCash = 9,
    kChatHelp = 10,
    kChatInfluence = 11,
};

class CSystemMessageSink : public CLifecycleNode {
public:
    CSystemMessageSink();
    ~CSystemMessageSink() override;

    // Passes the line (not kept; "\r"-style colour escapes untouched) to the chat window;
    // the whisper values go along unchanged. The result means nothing to callers.
    int AddMessage(const char* text, uint32_t colour, int lineKind, const char* whisperPartner,
                   int whisperData);
    // A whisper: whisperPartner is the addressee's name, whisperSender the sender's; the
    // chat window files it into that partner's whisper window too.
    int AddMessage(const char* text, uint32_t colour, int lineKind, const char* whisperPartner,
                   const char* whisperSender);

    // The node base's Tick, then the children are counted again; Render only while there
    // are children (nothing attaches any).
    void Tick() override;
    void Render() override;

    int childCount = 0;
};
