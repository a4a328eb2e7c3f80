// Benchmark (not a test): the item windows' server traffic (trade offers and changes,
// private-shop lists and sales, brigade-store log records and store changes, laboratory
// costs, enchants and item-number changes) replayed through the server-message handling
// (split, queue, pop, dispatch, handle on the replay host), against memcpy of the same bytes
// in the same run. The stand-in runs in this process with a generated script of 100,000
// such messages and captures what it sends. Build: the handlers_item_replay_bench target
// (optimised, no sanitizers); run: BUILD/bench/handlers_item_replay_bench [seconds].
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
volatile size_t g_itemSink;

const int kItemMessages = 100000;
// Elements of each variable-length message: a trade offer's enchants, a shop's rows.
const uint32_t kElements = 3;

struct ItemMix
{
    uint16_t type;
    int count;      // of every 21 messages
};

// A trade with its offers, a visited shop's lists and a sale, the brigade store's log, and
// a laboratory at work.
const ItemMix kItemMix[] = {
    {T_FC_TRADE_SEE_ITEM_OK, 3},
    {T_FC_TRADE_TRANS_ITEM_OK, 2},
    {T_FC_TRADE_INSERT_ITEM, 1},
    {T_FC_TRADE_UPDATE_ITEM_COUNT, 1},
    {T_FC_BAZAAR_SELL_REQUEST_ITEMLIST_OK, 2},
    {T_FC_BAZAAR_SELL_ITEM_ENCHANTLIST_OK, 1},
    {T_FC_BAZAAR_BUY_REQUEST_ITEMLIST_OK, 1},
    {T_FC_BAZAAR_SELL_PUT_ITEM_OK, 1},
    {T_FC_BAZAAR_SELL_BUY_ITEM_OK, 1},
    {T_FC_STORE_LOG_GUILD_ITEM_OK, 3},
    {T_FC_STORE_UPDATE_POSSESS, 1},
    {T_FC_INFO_GET_ENCHANT_COST_OK, 1},
    {T_FC_ITEM_PUT_ENCHANT, 1},
    {0x4211, 1},
    {T_FC_ITEM_USE_ENCHANT_OK, 1},
};

void PutItemU16(std::vector<uint8_t>& m, size_t at, uint16_t v)
{
    m[at] = uint8_t(v & 0xFF);
    m[at + 1] = uint8_t(v >> 8);
}

// The message with its fixed part and, for a counted message, kElements elements. The
// first eight body bytes carry a unique number that changes with the serial, unless the
// count lies there.
std::vector<uint8_t> MakeItemMessage(uint16_t type, int serial)
{
    const MessageLengthRule* rule = CMessageLengthTable::Field().Find(type);
    if (rule == nullptr)
        return {};
    const uint32_t count = rule->element != 0 ? kElements : 0;
    std::vector<uint8_t> m(rule->fixed + count * rule->element, 0);
    PutItemU16(m, 0, type);
    const size_t countEnd = rule->element != 0 ? size_t(rule->countOffset) + rule->countWidth : 0;
    for (size_t i = 2; i < 10 && i < rule->fixed; ++i)
        if (rule->element == 0 || i < rule->countOffset || i >= countEnd)
            m[i] = uint8_t((uint32_t(serial) + 0x71000000u) >> (8 * ((i - 2) % 4)));
    if (rule->element != 0)
        for (uint8_t b = 0; b < rule->countWidth; ++b)
            m[rule->countOffset + b] = uint8_t(count >> (8 * b));
    return m;
}

std::string ItemHex(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

// The script: the brigade log's header first, then the messages packed into packets of up
// to 1,400 bytes after the game start, the log's end, and both links closed.
bool ItemScript(std::string* script, std::string* why)
{
    std::string lines = "field wait-for T_FC_INFO_GET_CURRENT_MAP_INFO\n";
    lines += "field send T_FC_STORE_LOG_GUILD_ITEM_OK_HEADER\n";
    std::vector<uint8_t> packet;
    auto flush = [&] {
        if (!packet.empty())
            lines += "field packet " + ItemHex(packet) + "\n";
        packet.clear();
    };
    int serial = 0;
    while (serial < kItemMessages) {
        for (const ItemMix& entry : kItemMix) {
            for (int i = 0; i < entry.count && serial < kItemMessages; ++i) {
                const std::vector<uint8_t> message = MakeItemMessage(entry.type, serial++);
                if (message.empty()) {
                    *why = "no length rule for message type " + std::to_string(entry.type);
                    return false;
                }
                if (packet.size() + message.size() > 1400)
                    flush();
                packet.insert(packet.end(), message.begin(), message.end());
            }
        }
    }
    flush();
    *script = lines + "field send T_FC_STORE_LOG_GUILD_ITEM_OK_DONE\nfield close\n" +
              "im wait-for T_IC_CONNECT_LOGIN\nim close\n";
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    std::string script, why;
    std::vector<uint8_t> capture;
    if (!ItemScript(&script, &why) ||
        !RunCaptureSession(YVEX_SOURCE_ROOT, script, SampleSessionRequests(), 60000, &capture, &why)) {
        std::fprintf(stderr, "handlers_item_replay_bench: %s\n", why.c_str());
        return 1;
    }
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
            std::fprintf(stderr, "handlers_item_replay_bench: the session ended the game (%zu fatal ends)\n",
                         host.fatalCloses);
            return 1;
        }
    }
    if (messages < size_t(kItemMessages)) {
        std::fprintf(stderr, "handlers_item_replay_bench: only %zu messages replayed\n", messages);
        return 1;
    }

    std::vector<uint8_t> target(payloads.size());
    const double copy = SecondsPerRound(seconds, [&] {
        std::memcpy(target.data(), payloads.data(), payloads.size());
        g_itemSink = g_itemSink + target[g_itemSink % target.size()];
    });
    const double replay = SecondsPerRound(seconds, [&] {
        CReplayHost host;
        g_itemSink = g_itemSink + ReplayCapture(host, capture.data(), capture.size()) + host.sentMessages;
    });
    std::printf("capture: %zu messages in %zu packets, %zu bytes (%.1f bytes per message)\n", messages, packets,
                payloads.size(), double(payloads.size()) / double(messages));
    std::printf("memcpy of the same bytes: %.3f ms per round\n", copy * 1e3);
    std::printf("replay (split, queue, pop, dispatch, handle): %.3f ms per round, %.1f ns per message\n",
                replay * 1e3, replay * 1e9 / double(messages));
    std::printf("ratio replay / memcpy: %.1f (bound 400)\n", replay / copy);
    return 0;
}
