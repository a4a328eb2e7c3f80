/*
 * Checks which record a game-info lookup returns, which request it leaves behind and how a server
 * answer changes the next lookup. Each cache test builds its own fixture, so no answers or asked
 * keys carry over between tests. Item, monster and map object lookups leave their keys in request
 * lists the fixture exposes, while rare item, building and guild lookups send at once through the
 * recording host. The Store calls take raw answer bytes with a size and give back the stored
 * record, or null when refused. The last test leaves the cache out and feeds key lists straight to
 * the packing function.
 */
#include "tests/gamedata/InfoCacheTestSupport.h"

#include "gamedata/InfoCacheReader.h"
#include "net/MessageTypes.h"
#include "gamedata/InfoRequestQueues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>


namespace {

// A cache whose file tables hold item 100 (kind 16), monster 2000, map object 3000,
// rare 11 "Sharp", building 5 (NPC 50) and map 1001.
struct LoadedCache : CacheFixture {
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed load
    // is only recorded by EXPECT and the test body still runs on.
    LoadedCache() {
        CFileBuilder file;
        file.Block<ItemInfo>(INFO_BLOCK_ITEM, {MakeItem(100, 16, "Armour"), MakeItem(101, 0, "Gun")})
            .Block<MonsterInfo>(INFO_BLOCK_MONSTER, {MakeMonster(2000, "Drone")})
            .Block<MapObjectInfo>(INFO_BLOCK_MAPOBJECT, {MakeMapObject(3000, 9)})
            .Block<RareItemInfo>(INFO_BLOCK_RARE_ITEM, {MakeRare(11, "Sharp")})
            .Block<BuildingNpcInfo>(INFO_BLOCK_BUILDINGNPC, {MakeBuilding(5, 50, 1001, 7)})
            .Block<MapInfo>(INFO_BLOCK_MAP, {MakeMap(1001, "City")});
        EXPECT_TRUE(cache->LoadFromBytes(file.bytes.data(), file.bytes.size()));
    }
};

// Copies just the first kWireSize bytes of the struct, which is the form a full item answer has on
// the wire. The file-only bytes are not part of it, so a test cannot pass them to the cache by
// accident.
std::vector<uint8_t> WireOf(const ItemInfo& item) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&item);
    return std::vector<uint8_t>(b, b + ItemInfo::kWireSize);
}

}  // namespace

// The queue depends on whether the file has the item. Item 100 is in the file, so only the short
// answer is requested; item 555 is not, so the full one is. The file record is served meanwhile,
// and an unknown item gives null until its answer comes.
TEST(InfoCache, ItemLookupsAskOncePerRunInTheRightQueue) {
    LoadedCache f;
    const ItemInfo* fileItem = f.cache->GetItemInfo(100);
    ASSERT_NE(fileItem, nullptr);
    EXPECT_STREQ(fileItem->name, "Armour");
    EXPECT_EQ(f.cache->GetItemInfo(100), fileItem);
    EXPECT_EQ(f.simpleItemInfoRequests, std::vector<uint32_t>{100});

    EXPECT_EQ(f.cache->GetItemInfo(555), nullptr);
    EXPECT_EQ(f.cache->GetItemInfo(555), nullptr);
    EXPECT_EQ(f.itemInfoRequests, std::vector<uint32_t>{555});

    // Item number 0 means no item here: it gives null and adds no request, so the list still holds
    // only 555.
    EXPECT_EQ(f.cache->GetItemInfo(0), nullptr);
    EXPECT_EQ(f.itemInfoRequests.size(), 1u);
    EXPECT_TRUE(f.host.sent.empty());

    // Once flushed, a key is not asked again in this run.
    f.simpleItemInfoRequests.clear();
    // Clearing the lists stands in for the flush. The lists alone therefore cannot be what
    // prevents repeats; the cache has to remember asked keys apart from them.
    f.itemInfoRequests.clear();
    f.cache->GetItemInfo(100);
    f.cache->GetItemInfo(555);
    EXPECT_TRUE(f.simpleItemInfoRequests.empty());
    EXPECT_TRUE(f.itemInfoRequests.empty());
}

TEST(InfoCache, FullItemAnswerKeepsTheFileOnlyPart) {
    LoadedCache f;
    ItemInfo answer = MakeItem(100, 16, "Armour Mk2");
    // Clears the local copy's file-only bytes, which WireOf leaves out anyway, so the comparison
    // below is against what the file's record for item 100 carries and not against anything in the
    // answer.
    std::memset(answer.fileOnly, 0, sizeof(answer.fileOnly));
    f.cache->GetItemInfo(100);
    std::vector<uint8_t> wire = WireOf(answer);
    const ItemInfo* stored = f.cache->StoreItemInfo(wire.data(), wire.size());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(f.cache->GetItemInfo(100), stored);
    EXPECT_STREQ(stored->name, "Armour Mk2");
    ItemInfo fileCopy = MakeItem(100, 16, "Armour");
    EXPECT_EQ(0, std::memcmp(stored->fileOnly, fileCopy.fileOnly, sizeof(fileCopy.fileOnly)));

    // An item the file lacks gets a zero file-only part.
    ItemInfo fresh = MakeItem(777, 1, "New");
    wire = WireOf(fresh);
    const ItemInfo* freshStored = f.cache->StoreItemInfo(wire.data(), wire.size());
    ASSERT_NE(freshStored, nullptr);
    for (uint8_t b : freshStored->fileOnly) {
        ASSERT_EQ(b, 0);
    }
    EXPECT_EQ(f.cache->GetItemInfo(777), freshStored) << "an unasked answer is accepted and served";

    // A second answer overwrites only the wire part in place.
    answer.price = 999;
    wire = WireOf(answer);
    // The same address comes back, so a pointer handed out earlier stays usable and shows the new
    // price. Callers may hold such pointers across a second answer for the same item.
    EXPECT_EQ(f.cache->StoreItemInfo(wire.data(), wire.size()), stored);
    EXPECT_EQ(stored->price, 999u);
    EXPECT_EQ(0, std::memcmp(stored->fileOnly, fileCopy.fileOnly, sizeof(fileCopy.fileOnly)));
    // One byte less than the wire size is refused as a whole with null.
    EXPECT_EQ(f.cache->StoreItemInfo(wire.data(), wire.size() - 1), nullptr);
}

// A short answer carries only some of the item's fields, so the cache completes it from the file's
// record. For item 555 there is no such record: the answer is dropped and the lookup still gives
// null.
TEST(InfoCache, ShortAnswerNeedsTheFileRecord) {
    LoadedCache f;
    SimpleItemInfo answer{};
    answer.itemNumber = 555;
    EXPECT_EQ(f.cache->StoreSimpleItemInfo(&answer, sizeof(answer)), nullptr);
    EXPECT_EQ(f.cache->GetItemInfo(555), nullptr);

    const ItemInfo* fileItem = f.cache->GetItemInfo(100);
    answer.itemNumber = 100;
    answer.kind = 16;
    answer.price = 4321;
    const ItemInfo* stored = f.cache->StoreSimpleItemInfo(&answer, sizeof(answer));
    ASSERT_NE(stored, nullptr);
    // The merged record is a separate one. The file's record is left in place, which is why its
    // model number and weight can still be compared below and why forgetting the answers can bring
    // it back.
    EXPECT_NE(stored, fileItem);
    EXPECT_EQ(f.cache->GetItemInfo(100), stored);
    EXPECT_EQ(stored->price, 4321u);
    EXPECT_STREQ(stored->name, "Armour");
    EXPECT_EQ(stored->modelNumber, fileItem->modelNumber);
    EXPECT_EQ(stored->weight, fileItem->weight);
    EXPECT_EQ(f.cache->StoreSimpleItemInfo(&answer, sizeof(answer) - 1), nullptr);
}

// Dropping the answers does not drop the memory of which keys were asked. The next lookup falls
// back to the file's record and leaves the request lists empty.
TEST(InfoCache, ForgetAnswersServesTheFileAgainWithoutAsking) {
    LoadedCache f;
    f.cache->GetItemInfo(100);
    ItemInfo answer = MakeItem(100, 16, "Answered");
    std::vector<uint8_t> wire = WireOf(answer);
    f.cache->StoreItemInfo(wire.data(), wire.size());
    MonsterInfo monster = MakeMonster(2000, "Answered drone");
    // Monster 2000 was never looked up before this answer. As its list must still be empty at the
    // end, receiving an answer has to count as having asked for the key.
    f.cache->StoreMonsterInfo(&monster, sizeof(monster));
    // Removes the request made by the first lookup of item 100, so that an entry seen after
    // ForgetAnswers could only be a new one.
    f.simpleItemInfoRequests.clear();

    f.cache->ForgetAnswers();
    EXPECT_STREQ(f.cache->GetItemInfo(100)->name, "Armour");
    EXPECT_STREQ(f.cache->GetMonsterInfo(2000)->name, "Drone");
    EXPECT_TRUE(f.simpleItemInfoRequests.empty());
    EXPECT_TRUE(f.monsterInfoRequests.empty());
}

TEST(InfoCache, MonstersAndMapObjectsQueueAndAnswerUnderTheLock) {
    LoadedCache f;
    EXPECT_STREQ(f.cache->GetMonsterInfo(2000)->name, "Drone");
    EXPECT_EQ(f.cache->GetMonsterInfo(2001), nullptr);
    EXPECT_EQ(f.cache->GetMonsterInfo(0), nullptr) << "monster 0 is asked like any other";
    // Keys stay in the order of their first lookup, and one list takes both known and unknown
    // monsters. Key 0 is queued too, unlike item 0.
    EXPECT_EQ(f.monsterInfoRequests, (std::vector<uint32_t>{2000, 2001, 0}));
    EXPECT_EQ(f.cache->GetMapObjectInfo(3000)->kind, 9);
    EXPECT_EQ(f.cache->GetMapObjectInfo(3001), nullptr);
    EXPECT_EQ(f.mapObjectInfoRequests, (std::vector<uint32_t>{3000, 3001}));

    MonsterInfo monster = MakeMonster(2001, "Hornet");
    const MonsterInfo* stored = f.cache->StoreMonsterInfo(&monster, sizeof(monster));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(f.cache->GetMonsterInfo(2001), stored);
    // Storing a monster answer also tells the host to reload that monster, and does so while the
    // cache's lock is held. Work done in that callback therefore runs inside the lock.
    EXPECT_EQ(f.host.reloads, std::vector<uint32_t>{2001});
    EXPECT_TRUE(f.host.reloadUnderLock);

    MapObjectInfo object = MakeMapObject(3001, 4);
    EXPECT_EQ(f.cache->StoreMapObjectInfo(&object, sizeof(object))->kind, 4);
    EXPECT_EQ(f.cache->GetMapObjectInfo(3001)->kind, 4);
    EXPECT_EQ(f.cache->StoreMapObjectInfo(&object, sizeof(object) - 1), nullptr);
}

// These lookups send straight away instead of filling a list. Rare item 11 is looked up three
// times and building 6 twice, yet two messages go out in all. Being in the file does not spare
// rare item 11 its request, and key 0 sends nothing for either kind.
TEST(InfoCache, RareAndBuildingRecordsAreAskedAtOnceAndOnce) {
    LoadedCache f;
    EXPECT_STREQ(f.cache->GetRareItemInfo(11)->name, "Sharp");
    EXPECT_EQ(f.cache->GetRareItemInfo(11), f.cache->GetRareItemInfo(11));
    EXPECT_EQ(f.cache->GetRareItemInfo(0), nullptr);
    EXPECT_EQ(f.cache->GetBuildingNpcInfo(6), nullptr);
    EXPECT_EQ(f.cache->GetBuildingNpcInfo(6), nullptr);
    EXPECT_EQ(f.cache->GetBuildingNpcInfo(0), nullptr);
    ASSERT_EQ(f.host.sent.size(), 2u);
    EXPECT_EQ(f.host.sent[0].socket, 'F');
    EXPECT_EQ(f.host.sent[0].type, T_FC_INFO_GET_RARE_ITEM_INFO);
    // The body is the key alone as four little-endian bytes.
    EXPECT_EQ(f.host.sent[0].body, (std::vector<uint8_t>{11, 0, 0, 0}));
    EXPECT_TRUE(f.host.sent[0].underLock);
    EXPECT_EQ(f.host.sent[1].type, T_FC_INFO_GET_BUILDINGNPC_INFO);
    EXPECT_EQ(f.host.sent[1].body, (std::vector<uint8_t>{6, 0, 0, 0}));

    BuildingNpcInfo building = MakeBuilding(6, 60, 1002, 7);
    std::memset(building.talkText, 'x', sizeof(building.talkText));
    const BuildingNpcInfo* stored = f.cache->StoreBuildingNpcInfo(&building, sizeof(building));
    ASSERT_NE(stored, nullptr);
    // The answer's text fills its field with no ending zero. The stored copy must end within the
    // field, so its last character gives way to the zero and the length is one less than the field
    // size.
    EXPECT_EQ(std::strlen(stored->talkText), sizeof(building.talkText) - 1);
    EXPECT_EQ(f.cache->GetBuildingNpcInfo(6), stored);
    RareItemInfo rare = MakeRare(12, "of Speed");
    EXPECT_NE(f.cache->StoreRareItemInfo(&rare, sizeof(rare)), nullptr);
}

TEST(InfoCache, BuildingSearches) {
    LoadedCache f;
    // Received: another building on the file's map, one on a new map, one of another group.
    for (const BuildingNpcInfo& b : {MakeBuilding(8, 50, 1001, 7), MakeBuilding(9, 90, 1002, 7),
                                     MakeBuilding(10, 91, 1003, 8)}) {
        f.cache->StoreBuildingNpcInfo(&b, sizeof(b));
    }
    // Buildings 5 and 8 both have NPC 50. The file's building 5 wins over the received building 8;
    // NPC 90 is found only among the received ones.
    EXPECT_EQ(f.cache->FindBuildingNpcByNpcIndex(50)->buildingIndex, 5u) << "file table first";
    EXPECT_EQ(f.cache->FindBuildingNpcByNpcIndex(90)->buildingIndex, 9u);
    EXPECT_EQ(f.cache->FindBuildingNpcByNpcIndex(12345), nullptr);

    std::vector<const BuildingNpcInfo*> group;
    f.cache->CollectBuildingNpcsOfGroup(group, 7);
    // Of the three buildings in group 7, building 8 is left out because it repeats the map, 1001,
    // that building 5 already stands for. Building 9 is on map 1002 and stays; building 10 belongs
    // to group 8.
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0]->buildingIndex, 5u);
    EXPECT_EQ(group[1]->buildingIndex, 9u);
    EXPECT_TRUE(f.host.sent.empty()) << "searches never ask";

    std::vector<const ItemInfo*> armour;
    f.cache->CollectItemsOfKind(armour, 16);
    ASSERT_EQ(armour.size(), 1u);
    EXPECT_EQ(armour[0]->itemNumber, 100u);
}

// The prefix comes from the file and the suffix from a received answer, so both tables are used.
// The result is not a count of the parts: 2 means a suffix was added, with or without a prefix, 1
// a prefix only, and 0 neither.
TEST(InfoCache, RareItemNames) {
    LoadedCache f;
    RareItemInfo suffix = MakeRare(12, "of Speed");
    f.cache->StoreRareItemInfo(&suffix, sizeof(suffix));
    const struct {
        uint32_t item;
        int prefix, suffix;
        int result;
        const char* text;
    } cases[] = {
        {100, 11, 12, 2, "Sharp Armour of Speed"},
        {100, 11, 0, 1, "Sharp Armour"},
        {100, 0, 12, 2, "Armour of Speed"},
        {100, -3, 99, 0, "Armour"},  // negative not looked up, 99 unknown
        {9999, 11, 12, 0, "untouched"},
    };
    for (const auto& c : cases) {
        // The preset text shows whether the buffer was written. Result 0 covers both a plain name
        // and an unknown item; for the unknown item 9999 the buffer keeps its old content, so a
        // caller must fill it beforehand.
        char out[128] = "untouched";
        EXPECT_EQ(f.cache->FormatRareItemName(out, sizeof(out), c.item, c.prefix, c.suffix), c.result);
        EXPECT_STREQ(out, c.text);
    }
}

TEST(InfoCache, BrigadeNamesAndMarks) {
    // No file is loaded, since guild names and marks come only from answers here. The name and the
    // mark are asked by separate messages, each once.
    CacheFixture f;
    EXPECT_EQ(f.cache->GetGuildName(77), nullptr);
    EXPECT_EQ(f.cache->GetGuildName(77), nullptr);
    EXPECT_EQ(f.cache->GetGuildMark(77), nullptr);
    EXPECT_EQ(f.cache->GetGuildMark(77), nullptr);
    ASSERT_EQ(f.host.sent.size(), 2u);
    EXPECT_EQ(f.host.sent[0].socket, 'I');
    EXPECT_EQ(f.host.sent[0].type, T_IC_GUILD_GET_OTHER_GUILD_INFO);
    EXPECT_EQ(f.host.sent[1].type, T_IC_GUILD_GET_GUILD_MARK);
    EXPECT_EQ(f.host.sent[1].body, (std::vector<uint8_t>{77, 0, 0, 0}));

    std::vector<uint8_t> image(100, 7);
    EXPECT_TRUE(f.cache->StoreGuildMark(77, 3, image.data(), image.size()));
    EXPECT_NE(f.cache->GetGuildMark(77), nullptr);
    EXPECT_EQ(f.host.imageLog, (std::vector<std::string>{"create 100", "restore", "rect 0,0,24,12"}));
    f.host.imageLog.clear();

    // A replaced mark releases its picture first.
    EXPECT_TRUE(f.cache->StoreGuildMark(77, 4, image.data(), 50));
    // No lookup lies between the cleared log and this check, so StoreGuildMark itself does all
    // five steps. The old picture is invalidated before it is deleted, and the new one is created
    // from the 50 bytes given.
    EXPECT_EQ(f.host.imageLog,
              (std::vector<std::string>{"invalidate", "delete", "create 50", "restore", "rect 0,0,24,12"}));
    std::vector<uint8_t> huge(kMaxGuildMarkBytes + 1, 1);
    // One byte over the limit is refused, and the refused version 5 must not be remembered either.
    // The info with version 4 below asks nothing, which holds only if the stored mark still counts
    // as version 4.
    EXPECT_FALSE(f.cache->StoreGuildMark(77, 5, huge.data(), huge.size()));
    EXPECT_NE(f.cache->GetGuildMark(77), nullptr) << "a refused mark keeps the old one";

    // Brigade info with the same mark version asks nothing; a newer version asks again.
    f.host.sent.clear();
    OtherGuildInfo info{};
    std::memset(info.guildName, 'B', sizeof(info.guildName));
    info.guildId = 77;
    info.markVersion = 4;
    const OtherGuildInfo* stored = f.cache->StoreOtherGuildInfo(&info, sizeof(info));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::strlen(stored->guildName), 31u);
    EXPECT_EQ(f.cache->GetGuildName(77), stored);
    EXPECT_TRUE(f.host.sent.empty());
    info.markVersion = 5;
    f.cache->StoreOtherGuildInfo(&info, sizeof(info));
    ASSERT_EQ(f.host.sent.size(), 1u);
    EXPECT_EQ(f.host.sent[0].type, T_IC_GUILD_GET_GUILD_MARK);
    f.cache->RefreshGuildMark(88, 1);
    EXPECT_EQ(f.host.sent.size(), 1u) << "no stored mark, nothing to refresh";
    EXPECT_EQ(f.cache->StoreOtherGuildInfo(&info, sizeof(info) - 1), nullptr);
}

// Unlike other lookups, a map the file lacks is fatal: there is no server request to wait for. The
// test host only records the error, so the call returns and its null result can be checked.
TEST(InfoCache, AMissingMapEndsTheRunWithTheResourceErrorFromAnyThread) {
    for (bool fromWorker : {true, false}) {
        SCOPED_TRACE(fromWorker ? "map-loading thread" : "main thread");
        LoadedCache f;
        EXPECT_STREQ(f.cache->GetMapInfo(1001)->name, "City");
        EXPECT_FALSE(f.host.fatal);
        // Starts as a non-null dummy that is never dereferenced, so the null seen later must have
        // been assigned by the lookup.
        const MapInfo* found = reinterpret_cast<const MapInfo*>(1);
        if (fromWorker) {
            std::thread worker([&] { found = f.cache->GetMapInfo(4242); });
            // Joining first makes both the result and the host's record of the error complete
            // before the main thread reads them.
            worker.join();
        } else {
            found = f.cache->GetMapInfo(4242);
        }
        EXPECT_EQ(found, nullptr);
        EXPECT_TRUE(f.host.fatal);
        EXPECT_EQ(f.host.fatalText, "Resource file error. Please close the program and reinstall.");
    }
}

// The worker goes over keys 3000 to 3049 forty times while the main thread stores an answer for
// each. A lookup may see null, the file's record or the answer, depending on timing, but never a
// record of another key.
TEST(InfoCache, WorkerLookupsInterleaveWithMainThreadAnswers) {
    LoadedCache f;
    std::thread worker([&] {
        for (uint32_t i = 0; i < 2000; ++i) {
            const MapObjectInfo* o = f.cache->GetMapObjectInfo(3000 + i % 50);
            if (o != nullptr) {
                ASSERT_EQ(o->objectNumber, 3000 + i % 50);
            }
        }
    });
    for (uint32_t i = 0; i < 50; ++i) {
        MapObjectInfo o = MakeMapObject(3000 + i, 2);
        f.cache->StoreMapObjectInfo(&o, sizeof(o));
    }
    worker.join();
    // Read only after the join, as the worker adds to this list. Sorting is needed because
    // adjacent_find sees only neighbouring duplicates. The number of requests is left unchecked.
    std::vector<uint32_t> sorted = f.mapObjectInfoRequests;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "each key asked once";
    // With all answers in, each must be served, including 3000, whose file record has kind 9 and
    // now has to give way to kind 2.
    for (uint32_t i = 0; i < 50; ++i) {
        EXPECT_EQ(f.cache->GetMapObjectInfo(3000 + i)->kind, 2);
    }
}

// The packing the frame step's flush uses for each list (the order of the lists is the
// frame step's, tested through it on the wire): 6-byte [type][number] records, writes
// of at most 1492 bytes, the list emptied, nothing sent for an empty list.
TEST(InfoRequests, RecordsPackIntoWritesOfAtMost1492Bytes) {
    std::vector<uint32_t> mapObjects{1, 2};
    std::vector<std::vector<uint8_t>> writes;
    PackBatchedRequests32(T_FC_INFO_GET_MAPOBJECT_INFO, mapObjects,
                          [&](const uint8_t* b, size_t n) { writes.emplace_back(b, b + n); });
    ASSERT_EQ(writes.size(), 1u);
    // Type and number are both little-endian: 0x3802 becomes 02 38, followed by four bytes of the
    // key.
    EXPECT_EQ(writes[0], (std::vector<uint8_t>{0x02, 0x38, 1, 0, 0, 0, 0x02, 0x38, 2, 0, 0, 0}));
    EXPECT_TRUE(mapObjects.empty());

    std::vector<uint32_t> monsters;
    for (uint32_t i = 0; i < 497; ++i) {
        monsters.push_back(10000 + i);
    }
    writes.clear();
    PackBatchedRequests32(T_FC_INFO_GET_MONSTER_INFO, monsters,
                          [&](const uint8_t* b, size_t n) { writes.emplace_back(b, b + n); });
    ASSERT_EQ(writes.size(), 3u);   // 248 + 248 + 1: a record never straddles two writes
    // 1492 / 6 leaves room for 248 whole records, or 1488 bytes; the last 4 bytes stay unused. The
    // 497 keys thus need two full writes and one more holding key 10000 + 496.
    EXPECT_EQ(writes[0].size(), 248u * 6);
    EXPECT_EQ(writes[1].size(), 248u * 6);
    EXPECT_EQ(writes[2], (std::vector<uint8_t>{0x00, 0x38, 0x00, 0x29, 0, 0}));   // 10496
    EXPECT_TRUE(monsters.empty());

    writes.clear();
    // Reuses the list the call before has just emptied.
    PackBatchedRequests32(T_FC_INFO_GET_ITEM_INFO, monsters,
                          [&](const uint8_t* b, size_t n) { writes.emplace_back(b, b + n); });
    EXPECT_TRUE(writes.empty()) << "an empty list sends nothing";
}
