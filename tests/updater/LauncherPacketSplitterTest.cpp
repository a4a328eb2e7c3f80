/*
 * Checks how CLauncherPacketSplitter::Split cuts one packet into messages, which follow each other
 * with no length in front. A message's size comes from its type: fixed for the launcher answers,
 * and for T_ERROR 22 bytes plus the text length it carries. The helpers build messages byte by
 * byte, and Collected records what Split passes to its sink. The tests cover whole packets, cut
 * messages, unknown types and, last, random noise in which each message handed on is checked for
 * place and size.
 */
#include "updater/LauncherPacketSplitter.h"

#include "net/ErrorCodes.h"
#include "net/MessageTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void AddU16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

Bytes Message(uint16_t type, size_t bodySize, uint8_t fill)
{
    Bytes b;
    AddU16(b, type);
    b.insert(b.end(), bodySize, fill);
    return b;
}

// The fixed part takes 2 + 2 + 2 + 12 + 2 + 2 = 22 bytes, with the text length at offset 18; the
// text follows without a closing zero.
Bytes ErrorMessage(uint16_t code, const std::string& text)
{
    Bytes b;
    AddU16(b, T_ERROR);
    AddU16(b, 0x0010);     // failed type
    AddU16(b, code);
    b.insert(b.end(), 12, 0);
    AddU16(b, static_cast<uint16_t>(text.size()));
    b.insert(b.end(), 2, 0);
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

struct Collected
{
    std::vector<Bytes> messages;
    // The returned function keeps a pointer to this object, which must therefore outlive the Split
    // call. It copies each message, so the records do not depend on the packet's memory.
    CLauncherPacketSplitter::Sink Sink()
    {
        return [this](const uint8_t* m, size_t n) { messages.emplace_back(m, m + n); };
    }
};

} // namespace

TEST(LauncherPacketSplitter, SplitsEveryKnownTypeByItsSize)
{
    Bytes ok = Message(T_PC_DEFAULT_UPDATE_LAUNCHER_VERSION_OK, 0, 0);
    // With the two type bytes in front, the bodies of 370 and 376 give the 372 and 378 expected
    // below.
    Bytes ftp = Message(T_PC_DEFAULT_UPDATE_LAUNCHER_UPDATE_INFO, 370, 0xA1);
    Bytes http = Message(T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_UPDATE_INFO, 376, 0xB2);
    Bytes error = ErrorMessage(0x2000, "bad things");
    Bytes packet;
    for (const Bytes* m : {&error, &ok, &ftp, &http})
        packet.insert(packet.end(), m->begin(), m->end());

    Collected c;
    uint16_t bad = 0;
    EXPECT_EQ(CLauncherPacketSplitter::Result::Split,
              CLauncherPacketSplitter::Split(packet.data(), packet.size(), c.Sink(), &bad));
    ASSERT_EQ(4u, c.messages.size());
    EXPECT_EQ(error, c.messages[0]);
    EXPECT_EQ(32u, c.messages[0].size());   // 22 + the 10 text bytes
    EXPECT_EQ(ok, c.messages[1]);
    EXPECT_EQ(372u, c.messages[2].size());
    EXPECT_EQ(ftp, c.messages[2]);
    EXPECT_EQ(378u, c.messages[3].size());
    EXPECT_EQ(http, c.messages[3]);
}

TEST(LauncherPacketSplitter, RefusesMessagesThatRunPastThePacket)
{
    struct Case
    {
        const char* what;
        Bytes packet;
    };
    Bytes ok = Message(T_PC_DEFAULT_UPDATE_LAUNCHER_VERSION_OK, 0, 0);
    // Both info messages are one byte short: 371 bytes instead of 372 and, below, 377 instead of
    // 378.
    Bytes shortFtp = Message(T_PC_DEFAULT_UPDATE_LAUNCHER_UPDATE_INFO, 369, 1);
    Bytes shortHttp = Message(T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_UPDATE_INFO, 375, 1);
    Bytes errorText = ErrorMessage(5, "abcdef");
    errorText.pop_back();                          // one text byte missing
    Bytes errorHead = ErrorMessage(5, "");
    // The length sits in bytes 18 and 19, so 19 bytes hold just its low half. Split has to notice
    // this before it reads the length.
    errorHead.resize(19);                          // the text length itself is cut off
    Bytes loneByte = ok;
    loneByte.push_back(0x03);
    const Case cases[] = {
        {"short FTP info", shortFtp},
        {"short HTTP info", shortHttp},
        {"error text cut", errorText},
        {"error header cut", errorHead},
        {"lone byte after a message", loneByte},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collected got;
        EXPECT_EQ(CLauncherPacketSplitter::Result::Refused,
                  CLauncherPacketSplitter::Split(c.packet.data(), c.packet.size(), got.Sink(), nullptr));
    }
    // Messages in front of the bad one were handed on.
    Collected got;
    CLauncherPacketSplitter::Split(loneByte.data(), loneByte.size(), got.Sink(), nullptr);
    EXPECT_EQ(1u, got.messages.size());
}

TEST(LauncherPacketSplitter, NamesAnUnknownType)
{
    for (uint16_t type : {uint16_t(0x0001), uint16_t(0x0000), uint16_t(0x0010), uint16_t(0x3000)}) {
        SCOPED_TRACE(type);
        Bytes packet = Message(T_PC_DEFAULT_UPDATE_LAUNCHER_VERSION_OK, 0, 0);
        Bytes unknown = Message(type, 30, 0);
        packet.insert(packet.end(), unknown.begin(), unknown.end());
        Collected got;
        // Starts at a value that is not among the tested types. With 0 here, the case of type
        // 0x0000 would pass even if Split never set it.
        uint16_t bad = 0xFFFF;
        EXPECT_EQ(CLauncherPacketSplitter::Result::UnknownType,
                  CLauncherPacketSplitter::Split(packet.data(), packet.size(), got.Sink(), &bad));
        EXPECT_EQ(type, bad);
        EXPECT_EQ(1u, got.messages.size());
    }
}

TEST(LauncherPacketSplitter, RandomPacketsNeverReadOutside)
{
    // Random packets built from the known types and noise: the splitter must hand on only
    // whole messages inside the packet, each of its type's size (ASan watches the reads).
    uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so a failing round comes back in the next
    // run. Its low bits repeat after few steps, hence the shift by 8; the unsigned product wraps
    // by definition.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    const uint16_t types[] = {T_PC_DEFAULT_UPDATE_LAUNCHER_VERSION_OK, T_PC_DEFAULT_UPDATE_LAUNCHER_UPDATE_INFO,
                              T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_UPDATE_INFO, T_ERROR};
    for (int round = 0; round < 3000; ++round) {
        Bytes packet;
        int pieces = 1 + next() % 4;
        for (int i = 0; i < pieces; ++i) {
            // About one type in eight is noise. Bodies of 0 to 399 bytes rarely fit their type, so
            // Split often finds the next type in the middle of random bytes.
            uint16_t type = next() % 8 == 0 ? static_cast<uint16_t>(next()) : types[next() % 4];
            AddU16(packet, type);
            size_t body = next() % 400;
            for (size_t b = 0; b < body; ++b)
                packet.push_back(static_cast<uint8_t>(next()));
        }
        // Cuts the packet anywhere from empty to its full length. The vector keeps its old
        // capacity, where a read past the end could go unnoticed; that is why a copy is split.
        packet.resize(next() % (packet.size() + 1));
        std::vector<uint8_t> copy(packet);   // exact-size heap block for ASan
        size_t total = 0;
        CLauncherPacketSplitter::Split(
            copy.data(), copy.size(),
            [&](const uint8_t* m, size_t n) {
                // A failed ASSERT leaves only this lambda, so Split carries on and the message is
                // missing from the total.
                ASSERT_GE(m, copy.data());
                ASSERT_LE(m + n, copy.data() + copy.size());
                uint16_t type = static_cast<uint16_t>(m[0] | (m[1] << 8));
                // The size is worked out again from the message's own bytes. What is none of the
                // three launcher types must measure as an error message: a text length of 10 asks
                // for 32 bytes.
                if (type == T_PC_DEFAULT_UPDATE_LAUNCHER_UPDATE_INFO)
                    EXPECT_EQ(372u, n);
                else if (type == T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_UPDATE_INFO)
                    EXPECT_EQ(378u, n);
                else if (type == T_PC_DEFAULT_UPDATE_LAUNCHER_VERSION_OK)
                    EXPECT_EQ(2u, n);
                else
                    EXPECT_EQ(22u + (m[18] | (m[19] << 8)), n);
                total += n;
            },
            nullptr);
        // Messages may not overlap or be handed on twice to the point that their sizes add up to
        // more than the packet. Less is normal, since a refused or unknown rest is not counted.
        EXPECT_LE(total, copy.size());
    }
}
