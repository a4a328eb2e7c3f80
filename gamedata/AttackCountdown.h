// The per-character gate of the target search: a character may be attacked once its
// countdown has been stopped, or while its war flag is set. Portable.
#pragma once

#include <cstdint>
#include <functional>

class CAttackCountdown {
public:
    // Shows one system-message line (text, colour, line kind).
    using MessageSink = std::function<void(const char* text, uint32_t colour, int lineKind)>;

    explicit CAttackCountdown(MessageSink sink = MessageSink());
    virtual ~CAttackCountdown();

    // While running (and not at war): counts down and announces the last ten seconds.
    void Tick(float seconds);
    bool IsAttackAllowed() const;
    void Stop();
    void SetWarMode();
    void ClearWarMode();

    float remaining = 10.0f;
    int32_t running = 0;
    int32_t war = 0;
    int32_t nextAnnounced = 10;

private:
    MessageSink show;
};
