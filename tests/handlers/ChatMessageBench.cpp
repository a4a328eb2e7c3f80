// Benchmark (not a test): 100,000 chat, whisper and notice messages (texts of 1 to 123
// bytes, some with banned words) through the server-message handling (split, queue, pop,
// dispatch, the chat handlers, the banned-word filter and the chat window's filing into
// its line buffer), against the banned-word filter alone on the same texts in the same
// run. Build: the handlers_chat_bench target (optimised, no sanitizers); run:
// BUILD/bench/handlers_chat_bench [seconds per measurement]. The bound is 3.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/services/BannedWordFilter.h"
#include "core/services/ChatTextFilter.h"
#include "net/MessageTypes.h"
#include "tests/handlers/ReplayHost.h"
#include "windows/community/ChatWindow.h"
#include "tests/support/SecondsPerRound.h"

namespace
{
volatile size_t g_sink;

constexpr int kMessages = 100000;
const char* const kBannedWords[] = {"darn", "blast", "rats", "heck"};
const char* const kSpeakers[] = {"Vega", "Orin", "Tamsin", "Wingman", "Server"};

CBannedWordFilter g_filter;

int Filter(char* text, int* matches, int* maskedBytes)
{
    return FilterChatText(g_filter, text, matches, maskedBytes);
}

// Lines go where the client's sink takes them: the chat window's filing.
class CChatBenchHost : public CReplayHost
{
public:
    explicit CChatBenchHost(CChatWindow& window) : m_window(window)
    {
        filter = Filter;
        std::memcpy(record.name, "Lyra", 4);
    }
    void AddMessage(const char* text, uint32_t colour, int lineKind) override
    {
        m_window.AddLine(lineKind, text, colour, nullptr, static_cast<const char*>(nullptr));
    }
    void AddWhisperLine(const char* text, uint32_t colour, int lineKind, const char* addressee,
                        const char* sender) override
    {
        m_window.AddLine(lineKind, text, colour, addressee, sender);
    }

private:
    CChatWindow& m_window;
};

// A text of 1 to 123 bytes; every seventh holds a banned word.
std::string MakeText(int serial)
{
    const size_t length = size_t(1 + (serial * 37) % 123);
    std::string text;
    while (text.size() < length)
        text += "pilots over the plains " + std::to_string(serial) + " ";
    if (serial % 7 == 0 && length >= 5)
        text.replace(length / 2 > length - 5 ? 0 : length / 2, 4, kBannedWords[serial % 4]);
    text.resize(length);
    return text;
}

struct Message
{
    int link;                       // 0 field, 1 IM
    std::vector<uint8_t> bytes;     // [type][body]
};

// Map and cash lines from the field server; party, brigade, notice and whisper lines from
// the IM server.
Message MakeMessage(int serial, const std::string& text)
{
    static const uint16_t kTypes[] = {T_FC_CHAT_MAP, T_IC_CHAT_PARTY, T_IC_CHAT_PTOP, T_IC_CHAT_ALL,
                                      T_IC_CHAT_GUILD, T_FC_CHAT_CASH_ALL, T_IC_CHAT_PTOP, T_IC_CHAT_SELL_ALL};
    const uint16_t type = kTypes[serial % 8];
    const bool whisper = type == T_IC_CHAT_PTOP;
    const size_t names = whisper ? 40 : 20;
    Message m;
    m.link = type < 0x8000 ? 0 : 1;
    m.bytes.assign(2 + names + 1, 0);
    m.bytes[0] = uint8_t(type & 0xFF);
    m.bytes[1] = uint8_t(type >> 8);
    const char* speaker = kSpeakers[serial % 5];
    std::memcpy(m.bytes.data() + 2, speaker, std::strlen(speaker));
    if (whisper)
        std::memcpy(m.bytes.data() + 22, "Lyra", 4);
    m.bytes[2 + names] = uint8_t(text.size());
    m.bytes.insert(m.bytes.end(), text.begin(), text.end());
    return m;
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    for (const char* word : kBannedWords)
        g_filter.AddWord(word);
    std::vector<std::string> texts;
    std::vector<Message> messages;
    texts.reserve(kMessages);
    messages.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        texts.push_back(MakeText(i));
        messages.push_back(MakeMessage(i, texts.back()));
    }

    const double filterOnly = SecondsPerRound(seconds, [&] {
        char buffer[128];
        size_t masked = 0;
        for (const std::string& text : texts) {
            std::memcpy(buffer, text.c_str(), text.size() + 1);
            int matches = 0, bytes = 0;
            FilterChatText(g_filter, buffer, &matches, &bytes);
            masked += size_t(bytes);
        }
        g_sink = g_sink + masked;
    });
    size_t lines = 0;
    const double handled = SecondsPerRound(seconds, [&] {
        CChatWindow window;
        CChatBenchHost host(window);
        host.gameState = 7;
        for (const Message& m : messages)
            ReplayPacket(host, m.link, m.bytes.data(), int(m.bytes.size()));
        lines = window.lines.size();
        g_sink = g_sink + lines + host.texts;
    });
    std::printf("%d messages, %zu lines filed\n", kMessages, lines);
    std::printf("banned-word filter alone: %.3f ms per round\n", filterOnly * 1e3);
    std::printf("dispatch, handlers, filter and filing: %.3f ms per round, %.1f ns per message\n", handled * 1e3,
                handled * 1e9 / kMessages);
    std::printf("ratio handled / filter alone: %.2f (bound 3)\n", handled / filterOnly);
    return 0;
}
