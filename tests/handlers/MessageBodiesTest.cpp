// Every received body's struct against its link's length rule, and the checked reader's
// limits: short bodies, counts past the bytes, negative counts and unterminated texts.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "handlers/BodyReader.h"
#include "handlers/BodySizeTable.h"
#include "handlers/DispatchTables.h"
#include "handlers/MessageBodies.h"
#include "net/MessageLengthTable.h"

namespace
{
// Walks the body table and looks each type up in the link's length rules. Equal sizes plus a
// successful lookup for each entry mean both tables cover the same types, provided the body table
// lists no type twice.
void CheckLink(const CMessageLengthTable& lengths, const BodySize* sizes, size_t count)
{
    ASSERT_EQ(count, lengths.size());
    for (size_t i = 0; i < count; ++i) {
        const BodySize& size = sizes[i];
        SCOPED_TRACE(size.type);
        const MessageLengthRule* rule = lengths.Find(size.type);
        // The rule is dereferenced below, so a missing one must return from this helper; the
        // entries after it then go unchecked.
        ASSERT_NE(rule, nullptr);
        // The fixed part plus the 16-bit type is the rule's fixed length.
        EXPECT_EQ(size.fixedSize + 2, rule->fixed);
        // A zero count width marks a message without counted records, for which the body table
        // must hold record size 0 and count offset -1.
        if (rule->countWidth == 0) {
            EXPECT_EQ(size.recordSize, 0u);
            EXPECT_EQ(size.countOffset, -1);
        } else {
            EXPECT_EQ(size.recordSize, rule->element);
            // Rule offsets start at the message's type, body offsets just after it: a count at
            // body offset 0 has rule offset 2.
            EXPECT_EQ(size.countOffset + 2, int(rule->countOffset));
            EXPECT_EQ(size.countWidth, rule->countWidth);
            EXPECT_EQ(size.countSigned, rule->countSigned);
        }
    }
}
}  // namespace

TEST(MessageBodies, EveryFieldBodyMatchesItsLengthRule)
{
    size_t count = 0;
    const BodySize* sizes = FieldBodySizes(&count);
    CheckLink(CMessageLengthTable::Field(), sizes, count);
}

TEST(MessageBodies, EveryImBodyMatchesItsLengthRule)
{
    size_t count = 0;
    const BodySize* sizes = ImBodySizes(&count);
    CheckLink(CMessageLengthTable::Im(), sizes, count);
}

// Checks one direction only: a body whose type has no dispatch entry still passes.
TEST(MessageBodies, EveryDispatchedTypeHasABody)
{
    size_t count = 0, sizeCount = 0;
    const DispatchEntry* table = FieldDispatchTable(&count);
    const BodySize* sizes = FieldBodySizes(&sizeCount);
    std::set<uint16_t> bodies;
    for (size_t i = 0; i < sizeCount; ++i)
        bodies.insert(sizes[i].type);
    for (size_t i = 0; i < count; ++i)
        EXPECT_TRUE(bodies.count(table[i].type)) << table[i].type;
    table = ImDispatchTable(&count);
    sizes = ImBodySizes(&sizeCount);
    // Emptied so that a field body cannot stand in for a missing IM one.
    bodies.clear();
    for (size_t i = 0; i < sizeCount; ++i)
        bodies.insert(sizes[i].type);
    for (size_t i = 0; i < count; ++i)
        EXPECT_TRUE(bodies.count(table[i].type)) << table[i].type;
}

TEST(BodyReader, FixedBodyOnlyWhenTheLengthHoldsIt)
{
    // The nonzero fill tells a completed read (0x11) from the zeroed struct that a refused read
    // leaves.
    std::vector<uint8_t> bytes(sizeof(MsgFcCharacterChangeLevel), 0x11);
    MsgFcCharacterChangeLevel level;
    EXPECT_TRUE(CBodyReader(bytes.data(), int(bytes.size())).Read(&level));
    EXPECT_EQ(level.level, 0x11);
    EXPECT_FALSE(CBodyReader(bytes.data(), int(bytes.size()) - 1).Read(&level));
    EXPECT_EQ(level.level, 0) << "a refused read leaves the local zeroed";
    EXPECT_FALSE(CBodyReader(nullptr, 4).Read(&level));
    EXPECT_FALSE(CBodyReader(bytes.data(), -3).Read(&level));
}

TEST(BodyReader, CountedRecordsAreCutToTheBytesHeld)
{
    struct Case
    {
        int64_t count;
        size_t bodyLength;
        int expected;
    };
    // With a 4-byte header and 21-byte records, 67 bytes hold (67 - 4) / 21 = 3 records, while 66
    // bytes leave 62 and so hold only 2. The result is the smaller of that and the sent count,
    // never below 0.
    const Case cases[] = {
        {3, 4 + 3 * 21, 3},      // exactly held
        {5, 4 + 3 * 21, 3},      // a count past the bytes
        {2, 4 + 3 * 21, 2},      // fewer than held
        {3, 4 + 2 * 21 + 20, 2}, // a partial record is not a record
        {-1, 4 + 3 * 21, 0},     // negative: none
        {0x7FFFFFFF, 4, 0},
        {1, 2, 0},               // no room for the header
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(c.bodyLength, 0);
        CBodyReader reader(bytes.data(), int(bytes.size()));
        EXPECT_EQ(reader.RecordCount(4, 21, c.count), c.expected) << c.count << " " << c.bodyLength;
    }
    std::vector<uint8_t> bytes(4 + 2 * 8);
    // Each byte equals its own offset, so a record's first byte tells where it was read from:
    // record 1 starts at 4 + 1 * 8 = 12.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    CBodyReader reader(bytes.data(), int(bytes.size()));
    uint64_t record = 0;
    EXPECT_TRUE(reader.ReadRecord(4, 1, &record));
    EXPECT_EQ(record & 0xFF, 12u);
    // Record 2 would need bytes 20 to 27 of a 20-byte body.
    EXPECT_FALSE(reader.ReadRecord(4, 2, &record));
    EXPECT_FALSE(reader.ReadRecord(4, -1, &record));
}

TEST(BodyReader, FieldTextsKeepATerminatorInsideTheField)
{
    // All 20 bytes are used, with no terminator among them.
    const char full[20] = {'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A',
                           'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A'};
    char out[64];
    // The destination has room to spare, so the source field sets the limit: 19 characters stay
    // and the twentieth gives way to the terminator.
    CopyFieldText(out, sizeof out, full, sizeof full);
    EXPECT_EQ(std::strlen(out), 19u);
    const char shortText[16] = "127.0.0.1";
    char address[16];
    CopyFieldText(address, shortText);
    EXPECT_STREQ(address, "127.0.0.1");
    char tiny[4];
    // Here the destination sets the limit: three characters and the terminator.
    CopyFieldText(tiny, sizeof tiny, full, sizeof full);
    EXPECT_STREQ(tiny, "AAA");
    // An empty source must still write a terminator, or the 19 characters copied earlier would
    // remain.
    CopyFieldText(out, sizeof out, full, 0);
    EXPECT_STREQ(out, "");
}
