// Splitting packets into messages by the field and IM length tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/ErrorCodes.h"
#include "net/MessageLengthTable.h"
#include "net/MessageSplitter.h"
#include "net/MessageTypes.h"
#include "tests/net/NetTestSupport.h"

namespace {

// Holds a copy of the bytes, so the results can be examined independently of the packet buffer
// they came from.
struct Split
{
    std::vector<uint8_t> message;
    bool unknown;
};

class CCollector : public IMessageSink
{
public:
    int OnMessage(const uint8_t* message, int length, bool unknown) override
    {
        messages.push_back({ std::vector<uint8_t>(message, message + length), unknown });
        // The message is stored before the verdict, so a refused one is still in the list. With
        // refuseAt 1 the first message makes the size 1, and 1 < 1 is false, which returns 0; the
        // large default accepts whatever these tests send.
        return int(messages.size()) < refuseAt ? 1 : 0;
    }
    std::vector<Split> messages;
    int refuseAt = 1 << 30;
};

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A message of a counted type with its count field set.
std::vector<uint8_t> Counted(uint16_t type, size_t fixed, size_t countOffset, int countWidth,
                             uint32_t count, size_t element)
{
    // The fixed length includes the 2-byte type that Message writes itself, hence the subtraction.
    // For fixed 10, element 40 and count 3 the body is 8 + 120 bytes and the whole message 130.
    std::vector<uint8_t> out = Message(type, fixed - 2 + element * count, 0x3C);
    // Writes the count over the filler, lowest byte first. The offset is measured from the start
    // of the message, type included.
    for (int i = 0; i < countWidth; ++i)
        out[countOffset + size_t(i)] = uint8_t(count >> (8 * i));
    return out;
}

std::vector<uint8_t> ErrorMessage(uint16_t code, uint16_t textLength)
{
    // The fields before the text add up to 2 + 2 + 2 + 4 + 4 + 4 + 2 + 1 + 1 = 22 bytes, with the
    // text length at offset 18. This has to agree with the 0xFE00 rows of the counted table below.
    std::vector<uint8_t> out;
    PutU16(out, T_ERROR);
    PutU16(out, T_FC_SHOP_BUY_ITEM);
    PutU16(out, code);
    PutU32(out, 2);            // close flag: any nonzero value counts
    PutU32(out, 7);
    // A negative value, stored as its 32-bit pattern, to check that the field is read back as
    // signed.
    PutU32(out, uint32_t(-3));
    PutU16(out, textLength);
    out.push_back(0xEE);       // reserved bytes may hold anything
    out.push_back(0xFF);
    for (uint16_t i = 0; i < textLength; ++i)
        out.push_back(uint8_t('a' + i % 26));
    return out;
}

TEST(MessageLengthTable, TablesHoldEveryTypeOnceAndSorted)
{
    struct Expect { const CMessageLengthTable* table; size_t count; };
    for (const Expect& e : { Expect{ &CMessageLengthTable::Field(), 269 },
                             Expect{ &CMessageLengthTable::Im(), 77 } }) {
        EXPECT_EQ(e.count, e.table->size());
        MessageType previous = 0;
        for (const MessageLengthRule& rule : *e.table) {
            // Strictly ascending from 0, so no type appears twice and type 0 is not in a table.
            // The splitter needs that, because it takes a zero type as the end of the packet.
            EXPECT_LT(previous, rule.type);
            // Lengths include the 2-byte type, so a smaller value could not even cover the type
            // itself.
            EXPECT_GE(rule.fixed, 2u);
            previous = rule.type;
        }
    }
}

// The length is that of the whole message, including its type.
struct FixedCase
{
    const char* link;
    uint16_t type;
    int length;
};

const FixedCase kFixedCases[] = {
    { "field", 0x1207, 2 },  { "field", 0x3267, 3 },   { "field", 0x4B01, 4 },
    { "field", 0x3811, 5 },  { "field", 0x4B26, 6 },   { "field", 0x3B0A, 8 },
    { "field", 0x3001, 10 }, { "field", 0x3209, 12 },  { "field", 0x400D, 14 },
    { "field", 0x3A08, 16 }, { "field", 0x4A25, 18 },  { "field", 0x4508, 22 },
    { "field", 0x3B11, 24 }, { "field", 0x4B2C, 26 },  { "field", 0x3600, 30 },
    { "field", 0x410F, 34 }, { "field", 0x323E, 36 },  { "field", 0x4B02, 38 },
    { "field", 0x4903, 42 }, { "field", 0x392B, 44 },  { "field", 0x4904, 50 },
    { "field", 0x4216, 54 }, { "field", 0x4103, 58 },  { "field", 0x4405, 66 },
    { "field", 0x3801, 78 }, { "field", 0x4A20, 82 },  { "field", 0x450D, 102 },
    { "field", 0x4512, 106 }, { "field", 0x4213, 110 }, { "field", 0x380B, 114 },
    { "field", 0x4301, 131 }, { "field", 0x4807, 138 }, { "field", 0x4906, 178 },
    { "field", 0x3805, 226 }, { "field", 0x4302, 259 }, { "field", 0x1205, 274 },
    { "field", 0x3205, 330 }, { "field", 0x3201, 378 }, { "field", 0x4004, 426 },
    { "field", 0x4303, 515 }, { "field", 0x3809, 1082 }, { "field", 0x3608, 1086 },
    { "im", 0x1605, 2 },     { "im", 0xD085, 3 },      { "im", 0xD012, 6 },
    { "im", 0xD0FF, 10 },    { "im", 0x8317, 18 },     { "im", 0x8318, 22 },
    { "im", 0x8115, 23 },    { "im", 0xD010, 30 },     { "im", 0x8218, 32 },
    { "im", 0x8223, 34 },    { "im", 0x8303, 38 },     { "im", 0x8205, 42 },
    { "im", 0x8301, 50 },    { "im", 0x8207, 58 },     { "im", 0x8228, 64 },
    { "im", 0x8401, 131 },   { "im", 0x8402, 259 },    { "im", 0x8403, 515 },
};

TEST(MessageLengthTable, FixedLengths)
{
    for (const FixedCase& c : kFixedCases) {
        SCOPED_TRACE(testing::Message() << c.link << " 0x" << std::hex << c.type);
        const CMessageLengthTable& table =
            std::strcmp(c.link, "field") == 0 ? CMessageLengthTable::Field() : CMessageLengthTable::Im();
        // Message adds the type in front, so the body is two bytes shorter than the expected
        // length.
        std::vector<uint8_t> message = Message(c.type, size_t(c.length - 2));
        int length = 0;
        EXPECT_EQ(kMeasureKnown, table.Measure(message.data(), int(message.size()), &length));
        EXPECT_EQ(c.length, length);
        // One byte short refuses.
        EXPECT_EQ(kMeasureRefused, table.Measure(message.data(), c.length - 1, &length));
    }
}

// A message is fixed + element * count bytes long. The count field need not end the fixed part:
// type 0x450B has its 4-byte count at offset 106 and a fixed part of 114, so 4 more bytes lie
// between the count and the elements.
struct CountedCase
{
    const char* link;
    uint16_t type;
    size_t fixed;
    size_t element;
    size_t countOffset;
    int countWidth;
};

const CountedCase kCountedCases[] = {
    { "field", 0x3239, 14, 8, 10, 4 },   { "field", 0x3300, 23, 1, 22, 1 },
    { "field", 0x3301, 23, 1, 22, 1 },   { "field", 0x3302, 23, 1, 22, 1 },
    { "field", 0x3401, 6, 8, 2, 4 },     { "field", 0x3610, 14, 8, 10, 4 },
    { "field", 0x3615, 6, 52, 2, 4 },    { "field", 0x3903, 22, 1, 18, 4 },
    { "field", 0x3C19, 18, 8, 12, 2 },   { "field", 0x3D06, 14, 40, 10, 4 },
    { "field", 0x3D0A, 6, 12, 2, 4 },    { "field", 0x4001, 4, 1, 2, 2 },
    { "field", 0x4006, 10, 1, 6, 4 },    { "field", 0x4202, 6, 1, 2, 4 },
    { "field", 0x450B, 114, 4, 106, 4 }, { "field", 0x4A23, 6, 80, 2, 4 },
    { "field", 0x4B0A, 10, 40, 6, 4 },   { "field", 0x4B0B, 18, 4, 10, 4 },
    { "field", 0x4B2A, 10, 16, 6, 4 },   { "field", 0xFE00, 22, 1, 18, 2 },
    { "im", 0x8011, 6, 132, 2, 4 },      { "im", 0x8012, 6, 132, 2, 4 },
    { "im", 0x8100, 23, 1, 22, 1 },      { "im", 0x8104, 23, 1, 22, 1 },
    { "im", 0x8105, 23, 1, 22, 1 },      { "im", 0x8130, 23, 1, 22, 1 },
    { "im", 0x8131, 23, 1, 22, 1 },      { "im", 0x8132, 23, 1, 22, 1 },
    { "im", 0x8103, 43, 1, 42, 1 },      { "im", 0x8113, 6, 21, 2, 4 },
    { "im", 0x8119, 6, 21, 2, 4 },       { "im", 0x811A, 6, 21, 2, 4 },
    { "im", 0x8203, 62, 28, 46, 1 },     { "im", 0x821A, 14, 1, 10, 4 },
    { "im", 0x821C, 10, 1, 6, 4 },       { "im", 0x8227, 10, 28, 6, 1 },
    { "im", 0x8305, 18, 36, 14, 4 },     { "im", 0xFE00, 22, 1, 18, 2 },
};

TEST(MessageLengthTable, CountedLengthsAndTheirLimits)
{
    for (const CountedCase& c : kCountedCases) {
        SCOPED_TRACE(testing::Message() << c.link << " 0x" << std::hex << c.type);
        const CMessageLengthTable& table =
            std::strcmp(c.link, "field") == 0 ? CMessageLengthTable::Field() : CMessageLengthTable::Im();
        // Zero checks the bare fixed part, one and three the size of an element.
        for (uint32_t count : { 0u, 1u, 3u }) {
            const std::vector<uint8_t> message =
                Counted(c.type, c.fixed, c.countOffset, c.countWidth, count, c.element);
            int length = 0;
            // Must stop on failure, because the next checks work with the length measured here.
            ASSERT_EQ(kMeasureKnown, table.Measure(message.data(), int(message.size()), &length));
            EXPECT_EQ(int(c.fixed + c.element * count), length);
            EXPECT_EQ(kMeasureRefused, table.Measure(message.data(), length - 1, &length));
        }
        // The largest count: measured without wrap-around, refused when it runs past the
        // packet; and a count field that is itself cut off.
        const uint32_t maxCount = c.countWidth == 1 ? 0xFF : c.countWidth == 2 ? 0xFFFF : 0xFFFFFFFF;
        std::vector<uint8_t> message = Counted(c.type, c.fixed, c.countOffset, c.countWidth, 0, c.element);
        // Gives every row the same 1492-byte packet, so the largest count either fits into it or
        // clearly runs past its end.
        message.resize(1492, 0);
        for (int i = 0; i < c.countWidth; ++i)
            message[c.countOffset + size_t(i)] = uint8_t(maxCount >> (8 * i));
        // Worked out in 64 bits, as the product can exceed 32. For type 0x3239, 14 + 8 *
        // 0xFFFFFFFF would wrap to 6 in 32 bits and look like a short message that fits.
        const uint64_t total = uint64_t(c.fixed) + uint64_t(c.element) * maxCount;
        int length = 0;
        // This type's count is signed, so the two 0xFF bytes mean -1 and not 65535.
        if (c.type == T_FC_PARTY_BATTLE_START) {
            EXPECT_EQ(kMeasureRefused, table.Measure(message.data(), 1492, &length));   // -1
        } else if (total <= 1492) {
            // Reached by one-byte counts with one-byte elements, such as 23 + 255 = 278. The limit
            // is exact: 278 bytes are enough and 277 are not.
            EXPECT_EQ(kMeasureKnown, table.Measure(message.data(), int(total), &length));
            EXPECT_EQ(int(total), length);
            EXPECT_EQ(kMeasureRefused, table.Measure(message.data(), int(total) - 1, &length));
        } else {
            EXPECT_EQ(kMeasureRefused, table.Measure(message.data(), 1492, &length));
        }
        // The packet ends one byte before the count field does, for instance after 9 bytes for
        // type 0x4006 with its count at 6 to 9. The buffer itself is longer, so the refusal must
        // come from the length passed in.
        EXPECT_EQ(kMeasureRefused, table.Measure(message.data(), int(c.countOffset + c.countWidth - 1), &length));
    }
}

TEST(MessageLengthTable, SignedBattleCountBelowZeroRefuses)
{
    // Built with count 0, which gives 18 bytes, and then the count is overwritten. Taken at face
    // value, -1 would give 18 - 8 = 10 bytes, which fits into the 200 below, so checking the total
    // against the packet is not enough to refuse it.
    std::vector<uint8_t> message = Counted(T_FC_PARTY_BATTLE_START, 18, 12, 2, 0, 8);
    message[12] = 0xFF;
    message[13] = 0xFF;   // -1
    message.resize(200, 0);
    int length = 0;
    EXPECT_EQ(kMeasureRefused, CMessageLengthTable::Field().Measure(message.data(), 200, &length));
}

TEST(MessageSplitter, ThreeKnownMessagesInOrder)
{
    const std::vector<uint8_t> a = Message(T_FC_CONNECT_NOTIFY_SERVER_SHUTDOWN, 0);
    const std::vector<uint8_t> b = Counted(T_FC_CHAT_MAP, 23, 22, 1, 0, 1);   // 23 bytes
    const std::vector<uint8_t> c = Message(T_FC_SHOP_PUT_ITEM_HEADER, 4);
    // The messages are 2, 23 and 6 bytes long. A wrong length for the counted one in the middle
    // would move the start of the third, so comparing the third also checks the step before it.
    const std::vector<uint8_t> packet = Concat({ a, b, c });
    CCollector sink;
    ASSERT_EQ(1, SplitPacket(CMessageLengthTable::Field(), packet.data(), int(packet.size()), sink));
    ASSERT_EQ(3u, sink.messages.size());
    EXPECT_EQ(a, sink.messages[0].message);
    EXPECT_EQ(23u, sink.messages[1].message.size());
    EXPECT_EQ(c, sink.messages[2].message);
    EXPECT_FALSE(sink.messages[2].unknown);
}

TEST(MessageSplitter, ErrorMessageLengthFollowsItsText)
{
    for (uint16_t text : { uint16_t(0), uint16_t(10) }) {
        SCOPED_TRACE(text);
        const std::vector<uint8_t> error = ErrorMessage(ERR_PROTOCOL_NOT_ENOUGH_MONEY, text);
        EXPECT_EQ(size_t(22 + text), error.size());
        // Errors can arrive on both links, so both tables must measure the type alike.
        for (const CMessageLengthTable* table : { &CMessageLengthTable::Field(), &CMessageLengthTable::Im() }) {
            // A 2-byte message of the link right after the error.
            const std::vector<uint8_t> next = Message(table == &CMessageLengthTable::Field()
                ? T_FC_CONNECT_NOTIFY_SERVER_SHUTDOWN : T_IC_CONNECT_LOGIN_OK, 0);
            const std::vector<uint8_t> packet = Concat({ error, next });
            CCollector sink;
            ASSERT_EQ(1, SplitPacket(*table, packet.data(), int(packet.size()), sink));
            ASSERT_EQ(2u, sink.messages.size());
            EXPECT_EQ(error, sink.messages[0].message);
            EXPECT_EQ(next, sink.messages[1].message);
            ErrorMessageBody body;
            // Skips the 2-byte type, which is not part of the body structure. Copying avoids
            // reading the structure through a byte pointer that may not be aligned for it.
            std::memcpy(&body, sink.messages[0].message.data() + 2, sizeof body);
            EXPECT_EQ(ERR_PROTOCOL_NOT_ENOUGH_MONEY, body.errorCode);
            EXPECT_EQ(T_FC_SHOP_BUY_ITEM, body.failedType);
            // The flag arrives as sent, 2, and is not reduced to 1, so code that reads it should
            // test for nonzero.
            EXPECT_EQ(2u, body.closeConnection);
            EXPECT_EQ(-3, body.param2);
        }
    }
}

TEST(MessageSplitter, UnknownTypeTakesTheRestOfThePacket)
{
    const std::vector<uint8_t> a = Message(T_FC_CONNECT_NOTIFY_SERVER_SHUTDOWN, 0);
    // The unknown message has 5 bytes and a valid 2-byte message follows. Without a rule there is
    // no way to tell where the unknown one ends, so all 7 bytes are expected as a single piece,
    // flagged unknown, and the packet still counts as accepted.
    const std::vector<uint8_t> rest = Concat({ Message(0x3708, 3), Message(T_FC_CONNECT_NOTIFY_SERVER_SHUTDOWN, 0) });
    const std::vector<uint8_t> packet = Concat({ a, rest });
    CCollector sink;
    ASSERT_EQ(1, SplitPacket(CMessageLengthTable::Field(), packet.data(), int(packet.size()), sink));
    ASSERT_EQ(2u, sink.messages.size());
    EXPECT_EQ(rest, sink.messages[1].message);
    EXPECT_TRUE(sink.messages[1].unknown);
}

TEST(MessageSplitter, ZeroTypeEndsThePacket)
{
    const std::vector<uint8_t> a = Message(T_IC_CONNECT_LOGIN_OK, 0);
    const std::vector<uint8_t> b = Message(0x8212, 8);
    // After two whole messages come two zero bytes where a type would start. The splitter stops
    // there and reports success, and the three bytes behind them never reach the sink.
    const std::vector<uint8_t> packet = Concat({ a, b, { 0, 0, 0x12, 0x34, 0x56 } });
    CCollector sink;
    ASSERT_EQ(1, SplitPacket(CMessageLengthTable::Im(), packet.data(), int(packet.size()), sink));
    ASSERT_EQ(2u, sink.messages.size());
    EXPECT_EQ(b, sink.messages[1].message);
}

TEST(MessageSplitter, RefusedPackets)
{
    // The last field is the number of messages the sink gets before the refusal. Messages are
    // handed on while the packet is being walked, so a refused packet may already have had an
    // effect.
    struct Case { const char* name; std::vector<uint8_t> packet; size_t handedOn; };
    const std::vector<uint8_t> close = Message(T_FC_CONNECT_NOTIFY_SERVER_SHUTDOWN, 0);
    std::vector<uint8_t> shortLast = Message(T_FC_SHOP_BUY_ITEM_OK, 8);   // needs 10 + count
    // The message has exactly its 10 fixed bytes, so with a nonzero count at offset 6 the elements
    // it announces are not there.
    shortLast[6] = 5;
    // In the first case type 0x3209 needs 12 bytes and gets 7. In the third, the bytes 0x06 0x40
    // are type 0x4006 in little-endian order, followed by one byte where the count should start at
    // offset 6.
    const Case cases[] = {
        { "message longer than its packet", Concat({ close, Message(0x3209, 5) }), 1 },
        { "lone byte where a type starts", Concat({ close, { 0x07 } }), 1 },
        { "count field beyond the packet", Concat({ close, { 0x06, 0x40, 0x01 } }), 1 },
        { "count runs past the packet", shortLast, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCollector sink;
        EXPECT_EQ(0, SplitPacket(CMessageLengthTable::Field(), c.packet.data(), int(c.packet.size()), sink));
        EXPECT_EQ(c.handedOn, sink.messages.size());
    }
}

TEST(MessageSplitter, SinkRefusalRefusesThePacket)
{
    const std::vector<uint8_t> packet = Concat({ Message(T_FC_CONNECT_NOTIFY_SERVER_SHUTDOWN, 0), Message(T_FC_CONNECT_NOTIFY_SERVER_SHUTDOWN, 0) });
    CCollector sink;
    // The first message is refused although it is well formed. The sink then holds one message of
    // the two, which shows that the splitter stops at once and passes the refusal on as its own
    // result.
    sink.refuseAt = 1;
    EXPECT_EQ(0, SplitPacket(CMessageLengthTable::Field(), packet.data(), int(packet.size()), sink));
    EXPECT_EQ(1u, sink.messages.size());
}

}  // namespace
