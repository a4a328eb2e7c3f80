// The IM server's relay of voice-call signalling, as far as a client alone can see it:
// the pilots that take voice calls are rows of voice.csv beside the units file
// (YVEX_STANDIN_UNITS), "voice,NAME,CHARACTER NUMBER,answer|busy|refuse". A call request
// (0xD000 {name}) for one of them gets 0xD001 {its character number as the call word},
// for anybody else 0xD0FF {4097, 0}; the call offer (0xD010 {own number, call word, own
// name}) is accepted by an answering pilot with 0xD011 {0, 0x1234}, turned down by a busy
// one with 0xD0FF {4099, word} and by a refusing one with 0xD0FF {4100, word}. A group call
// request (0xD080 {g}) is opened at once with 0xD081 {g}. The other voice messages a
// client sends are only logged.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinSession.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

enum class VoiceAnswer { Answer, Busy, Refuse };

struct VoicePilot
{
    std::string name;
    uint32_t number = 0;
    VoiceAnswer answer = VoiceAnswer::Answer;
};

std::string PilotsPath()
{
    const std::string units = NamedRowFile("YVEX_STANDIN_UNITS");
    if (units.empty())
        return std::string();
    const size_t slash = units.find_last_of("/\\");
    return (slash == std::string::npos ? std::string() : units.substr(0, slash + 1)) + "voice.csv";
}

const std::vector<VoicePilot>& Pilots(CStandinSession& session)
{
    static bool loaded = false;
    static std::vector<VoicePilot> pilots;
    if (loaded)
        return pilots;
    loaded = true;
    ReadRowFile(PilotsPath(), [&](const std::vector<std::string>& f, const std::string& line) {
        if (f.size() < 4 || f[0] != "voice") {
            session.Log("voice: row not understood: %s", line.c_str());
            return;
        }
        VoicePilot pilot;
        pilot.name = f[1];
        pilot.number = RowNumber(f[2]);
        pilot.answer = f[3] == "busy" ? VoiceAnswer::Busy : f[3] == "refuse" ? VoiceAnswer::Refuse : VoiceAnswer::Answer;
        pilots.push_back(pilot);
    });
    return pilots;
}

void SendError(CStandinSession& session, uint32_t code, uint32_t word)
{
    uint32_t body[2] = {code, word};
    session.SendMessage(0xD0FF, body, sizeof body);
}

// 0xD000 {name[20]}
void OnCallRequest(CStandinSession& session, const uint8_t* message, int)
{
    char name[21] = {};
    std::memcpy(name, message + 2, 20);
    for (const VoicePilot& pilot : Pilots(session)) {
        if (pilot.name == name) {
            session.SendMessage(0xD001, &pilot.number, sizeof pilot.number);
            return;
        }
    }
    SendError(session, 4097, 0);
}

// 0xD010 {u32 own number, u32 call word, name[20]}
void OnCallOffer(CStandinSession& session, const uint8_t* message, int)
{
    uint32_t word = 0;
    std::memcpy(&word, message + 2 + 4, sizeof word);
    for (const VoicePilot& pilot : Pilots(session)) {
        if (pilot.number != word)
            continue;
        switch (pilot.answer) {
        case VoiceAnswer::Answer: {
            const uint32_t body[2] = {0, 0x1234};
            session.SendMessage(0xD011, body, sizeof body);
            return;
        }
        case VoiceAnswer::Busy: SendError(session, 4099, word); return;
        case VoiceAnswer::Refuse: SendError(session, 4100, word); return;
        }
    }
    SendError(session, 4098, word);
}

// 0xD080 {u8 1 formation, 0 brigade}
void OnGroupRequest(CStandinSession& session, const uint8_t* message, int)
{
    session.SendMessage(0xD081, message + 2, 1);
}

}  // namespace

void RegisterVoiceAnswers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkIm, 0xD000, 2 + 20, OnCallRequest));
    registry.Add(FixedRequest(kLinkIm, 0xD010, 2 + 28, OnCallOffer));
    registry.Add(FixedRequest(kLinkIm, 0xD080, 2 + 1, OnGroupRequest));
    // Logged only.
    registry.Add(FixedRequest(kLinkIm, 0xD011, 2 + 8, nullptr));
    registry.Add(FixedRequest(kLinkIm, 0xD012, 2 + 4, nullptr));
    registry.Add(FixedRequest(kLinkIm, 0xD082, 2 + 1, nullptr));
    registry.Add(FixedRequest(kLinkIm, 0xD083, 2 + 8, nullptr));
    registry.Add(FixedRequest(kLinkIm, 0xD085, 2 + 1, nullptr));
    registry.Add(FixedRequest(kLinkIm, 0xD0FF, 2 + 8, nullptr));
}
