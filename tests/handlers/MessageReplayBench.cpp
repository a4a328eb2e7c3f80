// Benchmark (not a test): a busy session's capture replayed through the server-message
// handling (split, queue, pop, dispatch, handle on the replay host), against memcpy of the
// same bytes in the same run. The stand-in runs in this process with a generated script
// of 100,000 messages (moves, monster moves, missiles, attacks, gauges, lock-ons, chat
// lines) and captures what it sends. Build: the handlers_replay_bench target (optimised,
// no sanitizers); run: BUILD/bench/handlers_replay_bench [seconds per measurement].
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net/MessageLengthTable.h"
#include "net/MessageTypes.h"
#include "tests/handlers/CaptureSession.h"
#include "tests/handlers/ReplayHost.h"
#include "tools/standin/StandinCapture.h"
#include "tests/support/SecondsPerRound.h"

#ifndef YVEX_SOURCE_ROOT
#define YVEX_SOURCE_ROOT "."
#endif

namespace
{
volatile size_t g_sink;

const int kMessages = 100000;

struct MixEntry
{
    int link;
    uint16_t type;
    int count;      // of every 20 messages
};

// A busy field: other craft moving, monsters, missiles, fire, the own gauges, lock-ons
// and a chat line now and then.
const MixEntry kMix[] = {
    {0, T_FC_MOVE_OK, 8},
    {0, T_FC_MONSTER_MOVE_OK, 5},
    {0, T_FC_MISSILE_MOVE_OK, 2},
    {0, T_FC_BATTLE_ATTACK_OK, 1},
    {0, T_FC_CHARACTER_CHANGE_CURRENTHP, 1},
    {0, T_FC_CHARACTER_CHANGE_CURRENTEP, 1},
    {0, T_FC_MOVE_LOCKON_OK, 1},
    {1, T_IC_CHAT_ALL, 1},
};

void PutU16(std::vector<uint8_t>& m, size_t at, uint16_t v)
{
    m[at] = uint8_t(v & 0xFF);
    m[at + 1] = uint8_t(v >> 8);
}

std::vector<uint8_t> MakeBusyMessage(const MixEntry& entry, int serial)
{
    if (entry.type == T_IC_CHAT_ALL) {
        // [type][name 20][u8 length][text]
        const std::string text = "line " + std::to_string(serial) + " in the field";
        std::vector<uint8_t> m(23 + text.size(), 0);
        PutU16(m, 0, entry.type);
        std::memcpy(m.data() + 2, "Orrin", 5);
        m[22] = uint8_t(text.size());
        std::memcpy(m.data() + 23, text.data(), text.size());
        return m;
    }
    const MessageLengthRule* rule = CMessageLengthTable::Field().Find(entry.type);
    std::vector<uint8_t> m(rule ? rule->fixed : 2, 0);
    PutU16(m, 0, entry.type);
    for (size_t i = 4; i < m.size(); ++i)
        m[i] = uint8_t(serial + i);
    if (entry.type == T_FC_CHARACTER_CHANGE_CURRENTHP || entry.type == T_FC_CHARACTER_CHANGE_CURRENTEP) {
        const float value = serial % 2 ? 380.0f : 360.0f;   // the own gauges stay in one band
        PutU16(m, 2, 50);
        std::memcpy(m.data() + 6, &value, 4);
    } else if (entry.type == T_FC_MONSTER_MOVE_OK) {
        PutU16(m, 2, uint16_t(10000 + serial % 40));
    } else {
        PutU16(m, 2, uint16_t(60 + serial % 40));          // other characters
    }
    return m;
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

// The script: each link's messages packed into packets of up to 1,400 bytes, after the
// game start; both links closed at the end.
std::string BusyScript()
{
    std::string lines[2] = {"field wait-for T_FC_INFO_GET_CURRENT_MAP_INFO\n", "im wait-for T_IC_CONNECT_LOGIN\n"};
    std::vector<uint8_t> packet[2];
    auto flush = [&](int link) {
        if (!packet[link].empty())
            lines[link] += std::string(link == 0 ? "field" : "im") + " packet " + Hex(packet[link]) + "\n";
        packet[link].clear();
    };
    int serial = 0;
    while (serial < kMessages) {
        for (const MixEntry& entry : kMix) {
            for (int i = 0; i < entry.count && serial < kMessages; ++i) {
                const std::vector<uint8_t> message = MakeBusyMessage(entry, serial++);
                if (packet[entry.link].size() + message.size() > 1400)
                    flush(entry.link);
                packet[entry.link].insert(packet[entry.link].end(), message.begin(), message.end());
            }
        }
    }
    flush(0);
    flush(1);
    return lines[0] + "field close\n" + lines[1] + "im close\n";
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    std::vector<uint8_t> capture;
    std::string why;
    if (!RunCaptureSession(YVEX_SOURCE_ROOT, BusyScript(), SampleSessionRequests(), 60000, &capture, &why)) {
        std::fprintf(stderr, "handlers_replay_bench: %s\n", why.c_str());
        return 1;
    }
    // The messages' bytes alone, for the baseline.
    std::vector<uint8_t> payloads;
    size_t at = 0, packets = 0;
    CapturedPacket packet;
    while (NextCapturedPacket(capture.data(), capture.size(), &at, &packet)) {
        payloads.insert(payloads.end(), packet.payload, packet.payload + packet.length);
        ++packets;
    }
    size_t messages = 0;
    {
        CReplayHost host;
        messages = ReplayCapture(host, capture.data(), capture.size());
        if (host.fatalCloses != 0 || host.broken != 0) {
            std::fprintf(stderr, "handlers_replay_bench: the busy session ended the game (%zu fatal ends)\n",
                         host.fatalCloses);
            return 1;
        }
    }

    std::vector<uint8_t> target(payloads.size());
    const double copy = SecondsPerRound(seconds, [&] {
        std::memcpy(target.data(), payloads.data(), payloads.size());
        g_sink = g_sink + target[g_sink % target.size()];
    });
    const double replay = SecondsPerRound(seconds, [&] {
        CReplayHost host;
        g_sink = g_sink + ReplayCapture(host, capture.data(), capture.size()) + host.sentMessages;
    });
    std::printf("capture: %zu messages in %zu packets, %zu bytes (%.1f bytes per message)\n", messages,
                packets, payloads.size(), double(payloads.size()) / double(messages));
    std::printf("memcpy of the same bytes: %.3f ms per round\n", copy * 1e3);
    std::printf("replay (split, queue, pop, dispatch, handle): %.3f ms per round, %.1f ns per message\n",
                replay * 1e3, replay * 1e9 / double(messages));
    std::printf("ratio replay / memcpy: %.1f (bound 400)\n", replay / copy);
    return 0;
}
