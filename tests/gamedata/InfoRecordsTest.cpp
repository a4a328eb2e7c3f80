/*
 * Pins the byte layout of the game-info records and the conversions between them. Most tests fill
 * a buffer with a known pattern, run one conversion and compare the raw bytes, so a change to a
 * field that should stay alone shows up too. Two templates cover the decoding shared by the record
 * types. One table of offsets drives both directions between the full item record and its short
 * answer, so a layout change must be made there as well.
 */
#include "gamedata/InfoRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

// Tries the two refusals: a body one byte short, and a null body with the right length. The
// printed size tells which record type failed.
template <typename Record>
void ExpectShortBodyRefused() {
    std::vector<uint8_t> bytes(sizeof(Record) - 1, 0x41);
    Record out{};
    EXPECT_FALSE(DecodeRecord(bytes.data(), bytes.size(), out)) << sizeof(Record);
    EXPECT_FALSE(DecodeRecord(nullptr, sizeof(Record), out));
}

// Decodes a record of all 'A' bytes and returns the offsets that are no longer 'A'.
template <typename Record>
std::set<size_t> ForcedZeroOffsets() {
    // The filler is not zero, so a terminator forced by the decoder stands out from the bytes
    // merely copied.
    std::vector<uint8_t> bytes(sizeof(Record), 0x41);
    Record out{};
    // A fatal ASSERT needs a function returning void, so this one reports the failure and carries
    // on.
    EXPECT_TRUE(DecodeRecord(bytes.data(), bytes.size(), out));
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&out);
    std::set<size_t> changed;
    for (size_t i = 0; i < sizeof(Record); ++i) {
        if (raw[i] != 0x41) {
            EXPECT_EQ(raw[i], 0) << i;
            changed.insert(i);
        }
    }
    return changed;
}

}  // namespace

TEST(InfoRecords, ShortBodiesAreRefused) {
    ExpectShortBodyRefused<ItemInfo>();
    ExpectShortBodyRefused<SimpleItemInfo>();
    ExpectShortBodyRefused<RareItemInfo>();
    ExpectShortBodyRefused<MonsterInfo>();
    ExpectShortBodyRefused<MapObjectInfo>();
    ExpectShortBodyRefused<BuildingNpcInfo>();
    ExpectShortBodyRefused<MapInfo>();
    ExpectShortBodyRefused<OtherGuildInfo>();
    ExpectShortBodyRefused<InfoCacheExtraRecord>();
    // The item's wire form has its own decoder and length, so its limit is tested apart from the
    // full record's.
    std::vector<uint8_t> wire(ItemInfo::kWireSize - 1, 1);
    ItemInfo item{};
    EXPECT_FALSE(DecodeItemInfoWire(wire.data(), wire.size(), item));
}

TEST(InfoRecords, EveryTextFieldEndsInZeroAndNothingElseChanges) {
    // Each number is a text field's start plus its last index: the item name starts at 5 and is
    // forced to end at 47.
    EXPECT_EQ(ForcedZeroOffsets<ItemInfo>(), (std::set<size_t>{5 + 42}));
    EXPECT_EQ(ForcedZeroOffsets<RareItemInfo>(), (std::set<size_t>{4 + 57}));
    EXPECT_EQ(ForcedZeroOffsets<MonsterInfo>(), (std::set<size_t>{4 + 39}));
    // Three texts in one record, ending at 23, 71 and 1071.
    EXPECT_EQ(ForcedZeroOffsets<BuildingNpcInfo>(), (std::set<size_t>{4 + 19, 32 + 39, 72 + 999}));
    EXPECT_EQ(ForcedZeroOffsets<MapInfo>(), (std::set<size_t>{6 + 39}));
    EXPECT_EQ(ForcedZeroOffsets<OtherGuildInfo>(), (std::set<size_t>{31}));
    // Records without a text field must come through byte for byte.
    EXPECT_TRUE(ForcedZeroOffsets<MapObjectInfo>().empty());
    EXPECT_TRUE(ForcedZeroOffsets<SimpleItemInfo>().empty());
    EXPECT_TRUE(ForcedZeroOffsets<InfoCacheExtraRecord>().empty());
}

TEST(InfoRecords, FieldsSitAtTheirLittleEndianOffsets) {
    std::vector<uint8_t> bytes(sizeof(MapInfo), 0);
    bytes[0] = 0x34; bytes[1] = 0x12;                       // map index
    // Low byte first: 0xD1 then 0x07 is 0x07D1, which is 2001.
    bytes[46] = 0xD1; bytes[47] = 0x07;                     // home city 2001
    bytes[96] = 0x11; bytes[97] = 0x22; bytes[98] = 0x33;   // day fog colour
    bytes[126] = 1;                                         // terrain
    MapInfo map{};
    ASSERT_TRUE(DecodeRecord(bytes.data(), bytes.size(), map));
    EXPECT_EQ(map.mapIndex, 0x1234);
    EXPECT_EQ(map.homeCity, 2001);
    EXPECT_EQ(map.fogColor[0], 0x332211u);
    EXPECT_EQ(map.hasTerrain, 1);

    std::vector<uint8_t> wire(ItemInfo::kWireSize, 0);
    wire[0] = 0x78; wire[1] = 0x56; wire[2] = 0x34; wire[3] = 0x12;
    wire[4] = 16;
    // Seven bytes, so the terminating zero is copied with the six letters.
    std::memcpy(&wire[5], "Armour", 7);
    wire[216] = 0x01; wire[217] = 0x02;
    ItemInfo item{};
    // Marked before decoding, since a zeroed field could not show whether the decoder had cleared
    // it.
    std::memset(item.fileOnly, 0x5A, sizeof(item.fileOnly));
    ASSERT_TRUE(DecodeItemInfoWire(wire.data(), wire.size(), item));
    EXPECT_EQ(item.itemNumber, 0x12345678u);
    EXPECT_EQ(item.kind, 16);
    EXPECT_STREQ(item.name, "Armour");
    EXPECT_EQ(item.modelNumber, 0x0201u);
    EXPECT_EQ(item.fileOnly[0], 0x5A) << "the wire part leaves the file-only bytes alone";
}

// (short answer offset, full record offset, width) of every field the short answer carries.
const struct { size_t from, to, width; } kShortAnswerFields[] = {
    {4, 4, 1},     {8, 48, 4},    {12, 52, 4},   {16, 70, 2},   {18, 72, 1},   {20, 78, 2},
    {22, 80, 1},   {23, 85, 1},   {24, 86, 2},   {28, 104, 4},  {36, 112, 1},  {40, 116, 4},
    {44, 120, 1},  {48, 124, 4},  {52, 128, 1},  {56, 132, 4},  {60, 136, 1},  {64, 140, 4},
    {68, 144, 4},  {72, 148, 4},  {76, 152, 2},  {80, 160, 4},  {84, 172, 1},  {86, 174, 2},
    {88, 176, 2},  {90, 178, 1},  {91, 179, 1},  {92, 180, 2},  {94, 182, 1},  {95, 199, 1},
    {96, 200, 4},  {100, 204, 4}, {104, 208, 4},
};

TEST(InfoRecords, ShortAnswerChangesOnlyItsListedFields) {
    ItemInfo item{};
    std::memset(&item, 0xEE, sizeof(item));
    SimpleItemInfo answer{};
    uint8_t* a = reinterpret_cast<uint8_t*>(&answer);
    for (size_t i = 0; i < sizeof(answer); ++i) {
        // Each byte is its offset plus one, so a field taken from the wrong place gives a wrong
        // value. The table's second row moves offsets 8 to 11 to 48 to 51, which must then read 9,
        // 10, 11, 12.
        a[i] = static_cast<uint8_t>(i + 1);
    }
    ApplySimpleItemInfo(item, answer);

    // Minus one means untouched, which no byte value can be mistaken for. The item number at
    // offsets 0 to 3 has no row in the table, so applying an answer must leave it alone.
    std::vector<int> expected(sizeof(ItemInfo), -1);
    for (const auto& c : kShortAnswerFields) {
        for (size_t k = 0; k < c.width; ++k) {
            expected[c.to + k] = a[c.from + k];
        }
    }
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&item);
    for (size_t i = 0; i < sizeof(ItemInfo); ++i) {
        int want = expected[i] < 0 ? 0xEE : expected[i];
        EXPECT_EQ(raw[i], want) << "offset " << i;
    }
}

TEST(InfoRecords, ShortAnswerMadeFromAFullRecordCarriesItsNumberAndListedFields) {
    ItemInfo item{};
    uint8_t* r = reinterpret_cast<uint8_t*>(&item);
    for (size_t i = 0; i < sizeof(item); ++i) {
        // Stepping by 7 repeats only after 256 bytes, so nearby fields differ. Offset 48 gives
        // 339, stored as 83, and that is what byte 8 of the answer must hold.
        r[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    SimpleItemInfo answer = MakeSimpleItemInfo(item);

    // Starts at zero because the gaps between fields, such as offsets 5 to 7, must come out as
    // zero.
    std::vector<int> expected(sizeof(SimpleItemInfo), 0);
    for (size_t k = 0; k < 4; ++k) {
        expected[k] = r[k];   // the item number
    }
    for (const auto& c : kShortAnswerFields) {
        for (size_t k = 0; k < c.width; ++k) {
            expected[c.from + k] = r[c.to + k];
        }
    }
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&answer);
    for (size_t i = 0; i < sizeof(SimpleItemInfo); ++i) {
        EXPECT_EQ(raw[i], expected[i]) << "offset " << i;
    }

    // Applied back to another record of the item, it restores exactly those fields.
    ItemInfo other{};
    std::memset(&other, 0xEE, sizeof(other));
    ApplySimpleItemInfo(other, answer);
    const uint8_t* back = reinterpret_cast<const uint8_t*>(&other);
    // Looks at the listed fields only; that the other bytes stay as they were is covered by the
    // test before this one.
    for (const auto& c : kShortAnswerFields) {
        EXPECT_EQ(0, std::memcmp(back + c.to, r + c.to, c.width)) << "offset " << c.to;
    }
}
