/*
 * Drives the packet and socket-notification handlers with one fuzz input on a single replay host,
 * and builds the seed inputs for it. The leading bytes set the host's state and the rest is read
 * as capture records, one action each. State carries over from record to record, so a later one
 * meets whatever the earlier ones left. The seed builders write the same layout that the reader
 * takes apart, so a change to one side must be made on the other.
 */
#include "tests/handlers/HandlerFuzzInput.h"

#include <cstring>

#include "handlers/MessageDispatch.h"
#include "net/MessageLengthTable.h"
#include "tests/handlers/ReplayHost.h"
#include "tools/standin/StandinCapture.h"

// Unlike assert, this stays active when NDEBUG is defined.
#define FUZZ_CHECK(condition) do { if (!(condition)) __builtin_trap(); } while (0)

namespace
{
// The event goes in the low 16 bits and the result code in the high 16, as in a WSAAsyncSelect
// lParam; code 1 adds 0x10000.
uint32_t Notification(int kind, int code)
{
    return uint32_t(kind) | (uint32_t(code) << 16);
}

// A logged-in pilot (index 50) in the open field, every component there.
const uint8_t kPilotInField[kReplayVariationBytes] = {50, 0, 7, 0, 1, 1, 2, 0, 0, 2, 125, 100, 0, 10, 5, 0x0A};

// Masks one word wherever it stands, as the banned-word filter does, writing only inside
// the text.
int MaskWord(char* text, int* matches, int* maskedBytes)
{
    // The search resumes at the hit itself, which still advances because the stars no longer
    // match. Four bytes replace four, so the terminator stays put.
    for (char* hit = std::strstr(text, "darn"); hit != nullptr; hit = std::strstr(hit, "darn")) {
        std::memset(hit, '*', 4);
        ++*matches;
        *maskedBytes += 4;
    }
    return 1;
}

void Seed(std::vector<std::vector<uint8_t>>* seeds, uint8_t link, const MessageLengthRule& rule)
{
    std::vector<uint8_t> message(rule.fixed, 0);
    if (rule.countWidth != 0)
        message.resize(rule.fixed + rule.element, 0);
    // Starts after the two type bytes. The value wraps at 256: index 2 gives 85, index 7 gives
    // 270, stored as 14.
    for (size_t i = 2; i < message.size(); ++i)
        message[i] = uint8_t(i * 37 + 11);
    message[0] = uint8_t(rule.type & 0xFF);
    message[1] = uint8_t(rule.type >> 8);
    if (rule.countWidth != 0) {
        // Writes a count of one, low byte first, so a width of 2 gives 01 00. It must follow the
        // fill, which would overwrite it.
        for (int i = 0; i < rule.countWidth; ++i)
            message[rule.countOffset + i] = uint8_t(i == 0 ? 1 : 0);
    }
    std::vector<uint8_t> input(kPilotInField, kPilotInField + kReplayVariationBytes);
    uint8_t header[kCaptureRecordHeader];
    MakeCaptureRecordHeader(link, int(message.size()), header);
    input.insert(input.end(), header, header + kCaptureRecordHeader);
    input.insert(input.end(), message.begin(), message.end());
    seeds->push_back(input);
}
}  // namespace

void FuzzHandlerInput(const uint8_t* data, size_t size)
{
    CReplayHost host;
    host.filter = MaskWord;
    host.Vary(data, size);
    // Without this return the subtraction below would wrap for an input shorter than the state
    // bytes.
    if (size <= kReplayVariationBytes)
        return;
    data += kReplayVariationBytes;
    size -= kReplayVariationBytes;
    size_t at = 0;
    CapturedPacket record;
    while (NextCapturedPacket(data, size, &at, &record)) {
        const bool field = (record.link & 1) == 0;
        // A link byte of 3, for example, is the IM link with action 1, a connect result. Higher
        // bits are ignored.
        switch ((record.link >> 1) & 3) {
        case 0:
            ReplayPacket(host, record.link & 1, record.payload, record.length);
            break;
        case 1: {
            // An empty payload counts as code 0, so its first byte is not read.
            const int code = record.length > 0 ? record.payload[0] & 1 : 0;
            if (field)
                OnFieldSocketNotify(host, Notification(kLinkConnected, code));
            else
                OnImSocketNotify(host, Notification(kLinkConnected, code));
            break;
        }
        case 2:
            if (field)
                OnFieldSocketNotify(host, Notification(kLinkClosed, 0));
            else
                OnImSocketNotify(host, Notification(kLinkClosed, 0));
            break;
        default:
            host.Vary(record.payload, size_t(record.length));
            break;
        }
        // Checked after each record, so the trap falls on the one that broke the host.
        FUZZ_CHECK(host.broken == 0);
    }
    // The whisper ring's indices stay within its slots (or "none").
    FUZZ_CHECK(host.whisperWrite >= 0 && host.whisperWrite < WhisperRing::kSlots);
    FUZZ_CHECK(host.whisperCurrent == WhisperRing::kNone ||
               (host.whisperCurrent >= 0 && host.whisperCurrent < WhisperRing::kSlots));
    // The own record's texts stay terminated whatever arrived.
    FUZZ_CHECK(std::memchr(host.record.name, 0, sizeof host.record.name) != nullptr);
    FUZZ_CHECK(std::memchr(host.record.guildName, 0, sizeof host.record.guildName) != nullptr);
}

std::vector<std::vector<uint8_t>> OnePerTypeSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    // Links 0 and 1 leave the action bits zero, so each seed arrives as a packet.
    for (const MessageLengthRule& rule : CMessageLengthTable::Field())
        Seed(&seeds, 0, rule);
    for (const MessageLengthRule& rule : CMessageLengthTable::Im())
        Seed(&seeds, 1, rule);
    return seeds;
}

std::vector<uint8_t> SeedFromCapture(const std::vector<uint8_t>& capture)
{
    // Sized once and copied into: GCC 12 at -O3 misreads an insert after a 16-byte start
    // as a copy past that start's end.
    std::vector<uint8_t> input(kReplayVariationBytes + capture.size());
    std::memcpy(input.data(), kPilotInField, kReplayVariationBytes);
    // The capture is already in record format and follows the state bytes unchanged. An empty
    // vector's data() may be null, which memcpy must not get.
    if (!capture.empty())
        std::memcpy(input.data() + kReplayVariationBytes, capture.data(), capture.size());
    return input;
}
