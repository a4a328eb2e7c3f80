/*
 * Serves game records by number from two layers, the copies read from the cache file and the
 * answers received from the server, and asks the server for a key the first time it is looked up.
 * Load fills the file layer, and the Store methods fill the received layer and flip the key's mark
 * so that later lookups return the answer. Save merges both layers into a new file, swaps it in
 * for the current one and then frees the server and guild records, so it belongs at the end of the
 * cache's use. The Get and Store methods of the five keyed kinds share one lock; guild marks,
 * guild names and maps are handled without it.
 */
#include "gamedata/InfoCache.h"

#include "world/LifecycleTrace.h"
#include "gamedata/GuildMarkImage.h"
#include "gamedata/InfoCacheHost.h"
#include "gamedata/InfoCacheReader.h"
#include "gamedata/InfoCacheWriter.h"
#include "gamedata/InfoLock.h"
#include "net/MessageTypes.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>


// Points at the most recently constructed cache, and is null before the first one exists and after
// that one is destroyed.
CInfoCache* g_pInfoCache = nullptr;

// Defined here, where CGuildMarkImage is a complete type, because destroying or replacing an
// entry's owned image needs its full definition.
GuildMarkEntry::GuildMarkEntry() = default;
GuildMarkEntry::~GuildMarkEntry() = default;
GuildMarkEntry::GuildMarkEntry(GuildMarkEntry&&) noexcept = default;
GuildMarkEntry& GuildMarkEntry::operator=(GuildMarkEntry&&) noexcept = default;

namespace {

// Takes the first four bytes of the record as its key, so a record type used with the keyed tables
// must begin with its 32-bit number. The bytes are read in machine order: 2A 01 00 00 gives 298 on
// a little-endian processor.
template <typename Record>
uint32_t KeyOf(const Record& record) {
    uint32_t key = 0;
    std::memcpy(&key, &record, sizeof(key));
    return key;
}

// The table keeps ownership; the returned pointer lasts only until the entry is replaced or
// erased.
template <typename Record>
Record* FindRecord(std::map<uint32_t, std::unique_ptr<Record>>& table, uint32_t key) {
    auto found = table.find(key);
    return found == table.end() ? nullptr : found->second.get();
}

// Load acts on the difference: Missing lets it fall back to the previous generation, while
// Unopenable makes it give up at once.
enum class FileRead { Missing, Unopenable, Opened };

// Whether the path names nothing at all. A name the file system cannot look at counts
// as present: only a file that is really gone may be replaced by an older one.
bool PathIsAbsent(const std::string& path) {
    std::error_code error;
    // The query does not follow symbolic links, so a dangling link counts as present. A failed
    // query gives a type other than not_found, which makes the result false.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    return status.type() == std::filesystem::file_type::not_found;
}

// Reads the whole file; `whole` turns false when a read error cut it short. A file that
// exists but cannot be opened (held open by another program without sharing, or no
// right to read it) is Unopenable, never Missing.
FileRead ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, bool& whole) {
    whole = true;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return PathIsAbsent(path) ? FileRead::Missing : FileRead::Unopenable;
    }
    // One read of the expected size, then chunks for whatever may follow.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long size = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        // ftell returns -1 on failure; the block is then skipped and the chunk loop reads the
        // whole file by itself.
        if (size > 0) {
            bytes.resize(static_cast<size_t>(size));
            // The second resize cuts the buffer to what was really read, so no zero padding is
            // later parsed as records.
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        }
    }
    // A short read ends the loop. With no size known, a 40000-byte file arrives as 16384, 16384
    // and 7232 bytes, and the last one stops it.
    uint8_t chunk[1 << 14];
    for (;;) {
        size_t got = std::fread(chunk, 1, sizeof(chunk), file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof(chunk)) {
            break;
        }
    }
    // A short read looks the same at the end of the file and after an error; only ferror tells
    // them apart, and it must be asked before the file is closed.
    whole = std::ferror(file) == 0;
    std::fclose(file);
    return FileRead::Opened;
}

// Unlike PathIsAbsent this follows symbolic links, so a dangling link counts as not existing.
bool PathExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Replaces `to` by `from` in one step (the file system's rename with replacement).
bool ReplaceFile(const std::string& from, const std::string& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return !error;
}

// Best effort: a file that is already gone or cannot be removed is ignored.
void RemoveFile(const std::string& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
}

}  // namespace

// Reads no file: the tables stay empty until Load or LoadFromBytes runs.
CInfoCache::CInfoCache(CInfoLock& lock, const InfoRequestQueues& queues, CInfoCacheHost& host,
                       std::string folder)
    : lock_(lock), queues_(queues), host_(host), folder_(std::move(folder)) {
    TraceLifecycle("CInfoCache", "construct");
    g_pInfoCache = this;
}

CInfoCache::~CInfoCache() {
    TraceLifecycle("CInfoCache", "destroy");
    // No lock here: nothing else may use the cache any more, and the application may
    // already have deleted its critical section.
    ReleaseServerTables();
    // Needed explicitly, because the images must give up their device objects before they are
    // destroyed, which plain member destruction would not do.
    ReleaseGuildTables();
    // A cache constructed later may have taken over the global pointer, and it must stay
    // registered.
    if (g_pInfoCache == this) {
        g_pInfoCache = nullptr;
    }
}

// The path is relative, so it depends on the process's working directory at the moment a file is
// opened.
std::string CInfoCache::DefaultFolder() {
#ifdef _WIN32
    return ".\\Res-Tex\\";
#else
    return "./Res-Tex/";
#endif
}

// ---------------------------------------------------------------------------------
// Lookups

template <typename Record>
const Record* CInfoCache::Lookup(InfoKindTables<Record>& tables, uint32_t key, bool& firstAsk) {
    // The caller must hold the lock. A key missing from `asked` was not looked up yet, 0 means
    // asked without an answer, and 1 means an answer is stored. For key 500 in the file, the first
    // call inserts 0, sets firstAsk and returns the file copy; the second returns the same copy
    // with firstAsk false; once a Store method sets the mark to 1, the received record is
    // returned.
    auto asked = tables.asked.find(key);
    firstAsk = asked == tables.asked.end();
    if (firstAsk) {
        tables.asked.emplace(key, 0);
        return FindRecord(tables.file, key);
    }
    if (asked->second == 1) {
        return FindRecord(tables.received, key);
    }
    return FindRecord(tables.file, key);
}

// Number 0 means no item and causes no request. The returned pointer outlives the lock: later
// answers are written into the same received record, so its address holds until the tables are
// freed or a file is read again, though its contents can change.
const ItemInfo* CInfoCache::GetItemInfo(uint32_t itemNumber) {
    if (itemNumber == 0) {
        return nullptr;
    }
    CInfoLockGuard guard(lock_);
    bool firstAsk = false;
    const ItemInfo* record = Lookup(items_, itemNumber, firstAsk);
    // The choice of queue matches the answers: StoreSimpleItemInfo can only build on a file copy,
    // so an item the file lacks has to be asked for in full.
    if (firstAsk) {
        // An item the file holds only needs its changeable fields refreshed.
        std::vector<uint32_t>* queue =
            record != nullptr ? queues_.simpleItemInfoRequests : queues_.itemInfoRequests;
        if (queue != nullptr) {
            AppendUniqueRequest(*queue, itemNumber);
        }
    }
    return record;
}

// Number 0 gets no special treatment here, and the same request is queued whether or not the file
// already holds the monster.
const MonsterInfo* CInfoCache::GetMonsterInfo(uint32_t monsterNumber) {
    CInfoLockGuard guard(lock_);
    bool firstAsk = false;
    const MonsterInfo* record = Lookup(monsters_, monsterNumber, firstAsk);
    if (firstAsk && queues_.monsterInfoRequests != nullptr) {
        AppendUniqueRequest(*queues_.monsterInfoRequests, monsterNumber);
    }
    return record;
}

const MapObjectInfo* CInfoCache::GetMapObjectInfo(uint32_t objectNumber) {
    CInfoLockGuard guard(lock_);
    bool firstAsk = false;
    const MapObjectInfo* record = Lookup(mapObjects_, objectNumber, firstAsk);
    if (firstAsk && queues_.mapObjectInfoRequests != nullptr) {
        AppendUniqueRequest(*queues_.mapObjectInfoRequests, objectNumber);
    }
    return record;
}

const RareItemInfo* CInfoCache::GetRareItemInfo(uint32_t rareCode) {
    if (rareCode == 0) {
        return nullptr;
    }
    CInfoLockGuard guard(lock_);
    bool firstAsk = false;
    const RareItemInfo* record = Lookup(rareItems_, rareCode, firstAsk);
    if (firstAsk) {
        // This kind is sent at once and not queued. The lock is still held during the send, so the
        // host must not wait there for a thread that needs the same lock.
        AskImmediately(T_FC_INFO_GET_RARE_ITEM_INFO, rareCode);
    }
    return record;
}

const BuildingNpcInfo* CInfoCache::GetBuildingNpcInfo(uint32_t buildingIndex) {
    if (buildingIndex == 0) {
        return nullptr;
    }
    CInfoLockGuard guard(lock_);
    bool firstAsk = false;
    const BuildingNpcInfo* record = Lookup(buildings_, buildingIndex, firstAsk);
    if (firstAsk) {
        AskImmediately(T_FC_INFO_GET_BUILDINGNPC_INFO, buildingIndex);
    }
    return record;
}

// The message body is just the four key bytes in machine order.
void CInfoCache::AskImmediately(uint16_t type, uint32_t key) {
    host_.WriteFieldMessage(type, &key, sizeof(key));
}

// Maps come only from the cache file, so a missing one cannot be requested and counts as fatal.
// The call still returns null afterwards, and callers must cope with that. Where a missing map is
// acceptable, FindMapInfo does the same search without closing the game.
const MapInfo* CInfoCache::GetMapInfo(uint16_t mapIndex) {
    auto found = maps_.find(mapIndex);
    if (found != maps_.end()) {
        return found->second.get();
    }
    // The map-loading thread asks too: the fatal close only stores the text and closes
    // the window, and the main thread ends the game.
    host_.FatalClose(kResourceErrorText);
    return nullptr;
}

const MapInfo* CInfoCache::FindMapInfo(uint16_t mapIndex) const {
    auto found = maps_.find(mapIndex);
    return found != maps_.end() ? found->second.get() : nullptr;
}

// A held entry can still give null, when the host created no image for its bytes; such a mark is
// not requested again here. The pointer lasts until StoreGuildMark replaces the mark.
CGuildMarkImage* CInfoCache::GetGuildMark(uint32_t guildId) {
    auto found = guildMarks_.find(guildId);
    if (found != guildMarks_.end()) {
        return found->second.image.get();
    }
    // emplace reports true only when the id was new, so repeated calls while the answer is pending
    // send a single message.
    if (guildMarksAsked_.emplace(guildId, 0).second) {
        host_.WriteImMessage(T_IC_GUILD_GET_GUILD_MARK, &guildId, sizeof(guildId));
    }
    return nullptr;
}

// Works like GetGuildMark with its own asked table: null means the answer is not here yet, and
// only the first miss sends a request.
const OtherGuildInfo* CInfoCache::GetGuildName(uint32_t guildId) {
    auto found = otherGuilds_.find(guildId);
    if (found != otherGuilds_.end()) {
        return found->second.get();
    }
    if (otherGuildsAsked_.emplace(guildId, 0).second) {
        host_.WriteImMessage(T_IC_GUILD_GET_OTHER_GUILD_INFO, &guildId, sizeof(guildId));
    }
    return nullptr;
}

// A linear scan by a field that is not the key. The file layer is searched first, so a record held
// in both layers is returned as its file copy. Nothing is marked as asked and no request is sent.
const BuildingNpcInfo* CInfoCache::FindBuildingNpcByNpcIndex(uint32_t npcIndex) {
    for (auto* table : {&buildings_.file, &buildings_.received}) {
        for (const auto& entry : *table) {
            if (entry.second->npcIndex == npcIndex) {
                return entry.second.get();
            }
        }
    }
    return nullptr;
}

// Looks at the file layer only, so an item known solely from a server answer is not listed.
// Matches are appended in ascending key order, and what `out` already holds stays.
void CInfoCache::CollectItemsOfKind(std::vector<const ItemInfo*>& out, uint8_t kind) {
    CInfoLockGuard guard(lock_);
    for (const auto& entry : items_.file) {
        if (entry.second->kind == kind) {
            out.push_back(entry.second.get());
        }
    }
}

void CInfoCache::CollectBuildingNpcsOfGroup(std::vector<const BuildingNpcInfo*>& out, uint16_t groupKey) {
    for (auto* table : {&buildings_.file, &buildings_.received}) {
        for (const auto& entry : *table) {
            const BuildingNpcInfo* record = entry.second.get();
            if (record->groupKey != groupKey) {
                continue;
            }
            // At most one record per map is added, and the first one found wins: file before
            // received, lower key before higher. If keys 10 and 11 are on map 3 and key 12 is on
            // map 5, all in the group, an empty `out` receives 10 and 12. Records already in `out`
            // on entry count as taken too.
            bool mapTaken = false;
            for (const BuildingNpcInfo* held : out) {
                mapTaken = mapTaken || held->mapIndex == record->mapIndex;
            }
            if (!mapTaken) {
                out.push_back(record);
            }
        }
    }
}

// Returns 2 when a suffix was added, with or without a prefix, 1 for a prefix alone and 0
// otherwise. Prefix "Swift", item "Blade" and suffix "of Fire" give "Swift Blade of Fire" and 2.
// An affix without a record yet is left out, but its lookup requests it, so a later call may give
// a longer name. When the item itself is unknown, `out` is not written at all, which also returns
// 0.
int CInfoCache::FormatRareItemName(char* out, size_t outSize, uint32_t itemNumber, int prefixCode,
                                   int suffixCode) {
    const ItemInfo* item = GetItemInfo(itemNumber);
    if (item == nullptr || out == nullptr || outSize == 0) {
        return 0;
    }
    std::string itemName = item->name;
    const RareItemInfo* prefix = prefixCode > 0 ? GetRareItemInfo(static_cast<uint32_t>(prefixCode)) : nullptr;
    std::string prefixText = prefix != nullptr ? std::string(prefix->name) + " " : std::string();
    const RareItemInfo* suffix = suffixCode > 0 ? GetRareItemInfo(static_cast<uint32_t>(suffixCode)) : nullptr;
    std::string suffixText = suffix != nullptr ? " " + std::string(suffix->name) : std::string();
    // snprintf cuts a name that is too long to outSize - 1 characters and still terminates it.
    std::snprintf(out, outSize, "%s%s%s", prefixText.c_str(), itemName.c_str(), suffixText.c_str());
    if (suffix != nullptr) {
        return 2;
    }
    return prefix != nullptr ? 1 : 0;
}

// ---------------------------------------------------------------------------------
// Answers

template <typename Record>
Record* CInfoCache::StoreWhole(InfoKindTables<Record>& tables, const void* body, size_t length) {
    // The caller holds the lock. Decoding goes into a local record first, so a body that does not
    // decode leaves the tables as they were.
    Record answer;
    if (!DecodeRecord(body, length, answer)) {
        return nullptr;
    }
    uint32_t key = KeyOf(answer);
    // An existing record is overwritten in place, which keeps pointers handed out earlier valid.
    // The mark is set even for a key nobody asked for, so an unrequested answer is used as well.
    std::unique_ptr<Record>& slot = tables.received[key];
    if (!slot) {
        slot = std::make_unique<Record>();
    }
    *slot = answer;
    tables.asked[key] = 1;
    return slot.get();
}

// Decoding touches no shared table, so the lock is taken only afterwards.
const ItemInfo* CInfoCache::StoreItemInfo(const void* body, size_t length) {
    ItemInfo answer{};
    if (!DecodeItemInfoWire(body, length, answer)) {
        return nullptr;
    }
    uint32_t key = answer.itemNumber;
    CInfoLockGuard guard(lock_);
    std::unique_ptr<ItemInfo>& slot = items_.received[key];
    if (!slot) {
        slot = std::make_unique<ItemInfo>();
        // The file-only part exists only in the cache file; keep it from the file copy.
        if (const ItemInfo* fileCopy = FindRecord(items_.file, key)) {
            std::memcpy(slot->fileOnly, fileCopy->fileOnly, sizeof(slot->fileOnly));
        }
    }
    // Only the first kWireSize bytes are copied. Assigning the whole structure would wipe the
    // file-only part kept above.
    std::memcpy(slot.get(), &answer, ItemInfo::kWireSize);
    items_.asked[key] = 1;
    return slot.get();
}

// A short answer changes some fields of a known item, so without a file copy it is refused and
// null is returned.
const ItemInfo* CInfoCache::StoreSimpleItemInfo(const void* body, size_t length) {
    SimpleItemInfo answer;
    if (!DecodeRecord(body, length, answer)) {
        return nullptr;
    }
    CInfoLockGuard guard(lock_);
    const ItemInfo* fileCopy = FindRecord(items_.file, answer.itemNumber);
    if (fileCopy == nullptr) {
        return nullptr;
    }
    std::unique_ptr<ItemInfo>& slot = items_.received[answer.itemNumber];
    // The first short answer starts from a duplicate of the file copy, which itself stays
    // unchanged; later ones update the received record and keep what earlier answers set.
    if (!slot) {
        slot = std::make_unique<ItemInfo>(*fileCopy);
    }
    ApplySimpleItemInfo(*slot, answer);
    items_.asked[answer.itemNumber] = 1;
    return slot.get();
}

const RareItemInfo* CInfoCache::StoreRareItemInfo(const void* body, size_t length) {
    CInfoLockGuard guard(lock_);
    return StoreWhole(rareItems_, body, length);
}

const MonsterInfo* CInfoCache::StoreMonsterInfo(const void* body, size_t length) {
    CInfoLockGuard guard(lock_);
    const MonsterInfo* record = StoreWhole(monsters_, body, length);
    // The host is told only after the record is stored and marked, and not at all for a body that
    // failed to decode. The lock is still held during this call.
    if (record != nullptr) {
        host_.ReloadMonsterModels(record->monsterNumber);
    }
    return record;
}

const MapObjectInfo* CInfoCache::StoreMapObjectInfo(const void* body, size_t length) {
    CInfoLockGuard guard(lock_);
    return StoreWhole(mapObjects_, body, length);
}

const BuildingNpcInfo* CInfoCache::StoreBuildingNpcInfo(const void* body, size_t length) {
    CInfoLockGuard guard(lock_);
    return StoreWhole(buildings_, body, length);
}

// An oversized mark, or a null pointer with a length, is refused before the old mark is touched.
// Length 0 is accepted and stores an entry with a version but no bytes.
bool CInfoCache::StoreGuildMark(uint32_t guildId, uint32_t markVersion, const void* bytes, size_t length) {
    if (length > kMaxGuildMarkBytes || (bytes == nullptr && length != 0)) {
        return false;
    }
    auto found = guildMarks_.find(guildId);
    if (found != guildMarks_.end()) {
        ReleaseGuildMark(found->second);
        guildMarks_.erase(found);
    }
    AddGuildMark(guildId, markVersion, static_cast<const uint8_t*>(bytes), static_cast<uint32_t>(length));
    GuildMarkEntry& entry = guildMarks_[guildId];
    // A new image needs its device objects and source rectangle before it can be drawn. Marks read
    // from the cache file do not pass through here and get both from RestoreGuildMarks.
    if (entry.image) {
        entry.image->RestoreDeviceObjects();
        entry.image->SetSourceRect(0, 0, 24, 12);
    }
    return true;
}

// Shared by the file reader and StoreGuildMark. If the same guild appears twice in a file, the
// later mark replaces the earlier one, whose image is released first.
void CInfoCache::AddGuildMark(uint32_t guildId, uint32_t markVersion, const uint8_t* bytes, uint32_t size) {
    GuildMarkEntry entry;
    entry.markVersion = markVersion;
    entry.guildId = guildId;
    entry.byteSize = size;
    if (size > 0) {
        entry.bytes.assign(bytes, bytes + size);
    }
    // The image is created from the entry's own copy of the bytes. Moving the entry into the map
    // keeps the vector's buffer, so the address given to the host still points at the same data.
    entry.image.reset(host_.CreateGuildMarkImage(entry.bytes.data(), entry.bytes.size()));
    auto found = guildMarks_.find(guildId);
    if (found != guildMarks_.end()) {
        ReleaseGuildMark(found->second);
        found->second = std::move(entry);
    } else {
        guildMarks_.emplace(guildId, std::move(entry));
    }
}

// The order matters: device objects are invalidated, then deleted, then the image is destroyed,
// and only then are the bytes it was made from dropped. The entry stays in the map, so callers
// erase or overwrite it themselves.
void CInfoCache::ReleaseGuildMark(GuildMarkEntry& entry) {
    if (entry.image) {
        entry.image->InvalidateDeviceObjects();
        entry.image->DeleteDeviceObjects();
        entry.image.reset();
    }
    entry.bytes.clear();
    entry.bytes.shrink_to_fit();
}

const OtherGuildInfo* CInfoCache::StoreOtherGuildInfo(const void* body, size_t length) {
    OtherGuildInfo answer;
    if (!DecodeRecord(body, length, answer)) {
        return nullptr;
    }
    std::unique_ptr<OtherGuildInfo>& slot = otherGuilds_[answer.guildId];
    // The previous record is freed here, so a pointer from GetGuildName lasts only until the next
    // answer for that guild.
    slot = std::make_unique<OtherGuildInfo>(answer);
    RefreshGuildMark(answer.guildId, answer.markVersion);
    return slot.get();
}

// Requests a mark again only when one is held with a different version: holding version 3 while
// the answer says 4 sends a request. Without a held mark nothing is sent, since GetGuildMark asks
// on demand. The request bypasses guildMarksAsked_, which would suppress it, and the old mark
// stays in use until the new one is stored.
void CInfoCache::RefreshGuildMark(uint32_t guildId, uint32_t markVersion) {
    auto found = guildMarks_.find(guildId);
    if (found != guildMarks_.end() && found->second.markVersion != markVersion) {
        host_.WriteImMessage(T_IC_GUILD_GET_GUILD_MARK, &guildId, sizeof(guildId));
    }
}

// Sets the marks of items, monsters and map objects back to 0; rare items and buildings keep
// theirs. Lookups then return the file copy, or null without one, until a new answer arrives. The
// keys stay in the table, so they do not count as a first ask again, and the received records
// remain for Save to write.
void CInfoCache::ForgetAnswers() {
    CInfoLockGuard guard(lock_);
    for (auto* asked : {&items_.asked, &monsters_.asked, &mapObjects_.asked}) {
        for (auto& entry : *asked) {
            entry.second = 0;
        }
    }
}

// Must also run once after Load, because marks read from the file have images but no device
// objects yet.
void CInfoCache::RestoreGuildMarks() {
    TraceLifecycle("CInfoCache", "RestoreGuildMarks");
    for (auto& entry : guildMarks_) {
        if (entry.second.image) {
            entry.second.image->RestoreDeviceObjects();
            entry.second.image->SetSourceRect(0, 0, 24, 12);
        }
    }
}

// Keeps the entries, images and bytes, so RestoreGuildMarks can bring the marks back without
// asking the server again.
void CInfoCache::InvalidateGuildMarks() {
    TraceLifecycle("CInfoCache", "InvalidateGuildMarks");
    for (auto& entry : guildMarks_) {
        if (entry.second.image) {
            entry.second.image->InvalidateDeviceObjects();
        }
    }
}

// ---------------------------------------------------------------------------------
// Cache file: reading

bool CInfoCache::Load() {
    // The second pass exists for the fallback. With no current file but a previous one, the first
    // pass finds Missing and renames the previous file to the current name, and the second pass
    // loads it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<uint8_t> bytes;
        bool readWhole = true;
        FileRead state = ReadWholeFile(CurrentPath(), bytes, readWhole);
        if (state == FileRead::Opened && !bytes.empty()) {
            bool whole = LoadFromBytes(bytes.data(), bytes.size());
            // Both flags are needed: a read error that happens to stop at a block boundary leaves
            // bytes that parse as complete. A damaged file still loads what it can and returns
            // true; loadComplete_ records the damage for SwapInNewGeneration.
            loadComplete_ = whole && readWhole;
            return true;
        }
        // A current file that exists but cannot be opened is not replaced: the previous
        // generation would overwrite the newest one.
        if (attempt == 1 || state == FileRead::Unopenable) {
            break;
        }
        // An empty current file, or none at all (a save cut off between its two
        // renames), falls back to the previous generation.
        if (state == FileRead::Opened) {
            RemoveFile(CurrentPath());
        }
        // The previous generation is moved and not copied, so none is left until a later Save
        // rotates the current file again.
        if (!ReplaceFile(OldPath(), CurrentPath())) {
            break;
        }
    }
    host_.FatalClose(kResourceErrorText);
    return false;
}

// Adds to the tables without clearing them. Records read before a damaged spot are kept even when
// the result is false.
bool CInfoCache::LoadFromBytes(const uint8_t* bytes, size_t size) {
    CInfoCacheReader reader(bytes, size);
    loadComplete_ = ReadBlocks(reader);
    return loadComplete_;
}

// The file is a plain run of blocks, each a header followed by `count` records, with no total
// stored. A single failed block ends the reading, because the position of the next header is then
// unknown.
bool CInfoCache::ReadBlocks(CInfoCacheReader& reader) {
    while (reader.Remaining() >= sizeof(InfoCacheBlockHeader)) {
        InfoCacheBlockHeader header;
        reader.Read(header);
        if (header.count < 0 || !ReadBlock(header.kind, header.count, reader)) {
            return false;
        }
    }
    // Bytes too few for a header mean the file was cut inside one.
    return reader.Remaining() == 0;
}

// The kinds must match the ones WriteAll writes; a new kind needs a case here as well as a writer.
bool CInfoCache::ReadBlock(int32_t kind, int32_t count, CInfoCacheReader& reader) {
    switch (kind) {
    case INFO_BLOCK_ITEM:
        return ReadItemInfoBlock(reader, count) == 1;
    case INFO_BLOCK_MONSTER:
        return ReadMonsterInfoBlock(reader, count) == 1;
    case INFO_BLOCK_MAPOBJECT:
        return ReadMapObjectInfoBlock(reader, count) == 1;
    case INFO_BLOCK_RARE_ITEM:
        return ReadRareItemInfoBlock(reader, count) == 1;
    case INFO_BLOCK_BUILDINGNPC:
        return ReadBuildingNpcInfoBlock(reader, count) == 1;
    case INFO_BLOCK_GUILD_MARK:
        return ReadGuildMarkBlock(reader, count) == 1;
    case INFO_BLOCK_MAP:
        return ReadMapInfoBlock(reader, count) == 1;
    case INFO_BLOCK_EXTRA:
        return ReadExtraBlock(reader, count) == 1;
    default:
        // Records of an unknown kind have no known size, so nothing after them can be
        // found again: only an empty header of an unknown kind can be stepped over.
        return count == 0;
    }
}

template <typename Record>
int CInfoCache::ReadKeyedBlock(InfoKindTables<Record>& tables, CInfoCacheReader& reader, int32_t count) {
    // After each insertion the hint moves just past the new record, where the next higher key
    // belongs. A key that does not fit there is still placed correctly through an ordinary search,
    // and a repeated key replaces the earlier record.
    auto hint = tables.file.end();
    for (int32_t i = 0; i < count; ++i) {
        // Nothing is reserved from `count`, so an exaggerated count costs no memory: reading
        // simply fails when the bytes run out.
        const uint8_t* at = reader.Take(sizeof(Record));
        if (at == nullptr) {
            return 0;
        }
        auto record = std::make_unique<Record>();
        DecodeRecord(at, sizeof(Record), *record);
        uint32_t key = KeyOf(*record);
        // Files written by this program hold keys in ascending order; the hint at the
        // end keeps their insertion cheap.
        hint = tables.file.insert_or_assign(hint, key, std::move(record));
        ++hint;
    }
    return 1;
}

int CInfoCache::ReadItemInfoBlock(CInfoCacheReader& reader, int32_t count) {
    return ReadKeyedBlock(items_, reader, count);
}
int CInfoCache::ReadMonsterInfoBlock(CInfoCacheReader& reader, int32_t count) {
    return ReadKeyedBlock(monsters_, reader, count);
}
int CInfoCache::ReadMapObjectInfoBlock(CInfoCacheReader& reader, int32_t count) {
    return ReadKeyedBlock(mapObjects_, reader, count);
}
int CInfoCache::ReadRareItemInfoBlock(CInfoCacheReader& reader, int32_t count) {
    return ReadKeyedBlock(rareItems_, reader, count);
}
int CInfoCache::ReadBuildingNpcInfoBlock(CInfoCacheReader& reader, int32_t count) {
    return ReadKeyedBlock(buildings_, reader, count);
}

int CInfoCache::ReadGuildMarkBlock(CInfoCacheReader& reader, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        GuildMarkHeader header;
        // Marks vary in length, so each has its own header giving the number of bytes that follow.
        // The limit is the same one StoreGuildMark applies, so a mark accepted there can be read
        // back.
        if (!reader.Read(header) || header.byteSize > kMaxGuildMarkBytes) {
            return 0;
        }
        const uint8_t* bytes = reader.Take(header.byteSize);
        if (bytes == nullptr) {
            return 0;
        }
        AddGuildMark(header.guildId, header.markVersion, bytes, header.byteSize);
    }
    return 1;
}

int CInfoCache::ReadMapInfoBlock(CInfoCacheReader& reader, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* at = reader.Take(sizeof(MapInfo));
        if (at == nullptr) {
            return 0;
        }
        auto record = std::make_unique<MapInfo>();
        DecodeRecord(at, sizeof(MapInfo), *record);
        // Maps have a 16-bit key, so they cannot go through ReadKeyedBlock, whose KeyOf takes four
        // bytes.
        uint16_t key = record->mapIndex;
        maps_[key] = std::move(record);
    }
    return 1;
}

int CInfoCache::ReadExtraBlock(CInfoCacheReader& reader, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* at = reader.Take(sizeof(InfoCacheExtraRecord));
        if (at == nullptr) {
            return 0;
        }
        auto record = std::make_unique<InfoCacheExtraRecord>();
        DecodeRecord(at, sizeof(InfoCacheExtraRecord), *record);
        // These records have no key here; they are kept in file order so that WriteExtraBlock can
        // carry them into the next file unchanged.
        extras_.push_back(std::move(record));
    }
    return 1;
}

// ---------------------------------------------------------------------------------
// Cache file: writing

bool CInfoCache::Save() {
    TraceLifecycle("CInfoCache", "Save");
    bool saved = false;
    // After a fatal close the tables may be half-built: the old files stay.
    if (!host_.IsFatalClosing()) {
        CInfoCacheWriter writer;
        if (writer.Open(NewPath())) {
            bool written = WriteAll(writer);
            // Close stands first so that it runs even after a failed write: the file has to be
            // closed before it is renamed or removed, and closing can itself fail.
            written = writer.Close() && written;
            saved = written && SwapInNewGeneration();
            if (!saved) {
                RemoveFile(NewPath());
            }
        }
    }
    FreeTables();
    return saved;
}

template <typename Record>
void CInfoCache::WriteKindBlock(InfoKindTables<Record>& tables, int32_t kind, CInfoCacheWriter& writer) {
    // The received record wins over the file copy. The count is written before the records, so
    // duplicates must go first: received {1, 2} and file {2, 3} leave 2 and 1 records, a count of
    // 3.
    for (const auto& entry : tables.received) {
        tables.file.erase(entry.first);
    }
    size_t count = tables.received.size() + tables.file.size();
    writer.WriteBlockHeader(kind, static_cast<int32_t>(count));
    for (auto* table : {&tables.received, &tables.file}) {
        for (auto& entry : *table) {
            writer.Write(entry.second.get(), sizeof(Record));
            // Each record is freed as soon as it is handed to the writer, so the tables are used
            // up even if the write fails.
            entry.second.reset();
        }
        table->clear();
    }
}

// Single writes are not checked here; Ok() at the end decides for all of them. The braces release
// the lock before the guild, map and extra blocks, which are not guarded by it.
bool CInfoCache::WriteAll(CInfoCacheWriter& writer) {
    {
        CInfoLockGuard guard(lock_);
        WriteKindBlock(items_, INFO_BLOCK_ITEM, writer);
        WriteKindBlock(monsters_, INFO_BLOCK_MONSTER, writer);
        WriteKindBlock(mapObjects_, INFO_BLOCK_MAPOBJECT, writer);
        WriteKindBlock(rareItems_, INFO_BLOCK_RARE_ITEM, writer);
        WriteKindBlock(buildings_, INFO_BLOCK_BUILDINGNPC, writer);
    }
    WriteGuildMarkBlock(writer);
    WriteMapInfoBlock(writer);
    WriteExtraBlock(writer);
    return writer.Ok();
}

int CInfoCache::WriteGuildMarkBlock(CInfoCacheWriter& writer) {
    writer.WriteBlockHeader(INFO_BLOCK_GUILD_MARK, static_cast<int32_t>(guildMarks_.size()));
    for (const auto& entry : guildMarks_) {
        const GuildMarkEntry& mark = entry.second;
        // The length comes from the bytes actually held and not from the stored byteSize, so the
        // header matches what follows it. Images are not saved; AddGuildMark creates them anew
        // when the file is read.
        GuildMarkHeader header{mark.markVersion, mark.guildId, static_cast<uint32_t>(mark.bytes.size())};
        writer.Write(&header, sizeof(header));
        writer.Write(mark.bytes.data(), mark.bytes.size());
    }
    return 1;
}

// The new file replaces the old one entirely, so maps must be written back although no answer
// changes them; without this block GetMapInfo would find none after the next Load.
int CInfoCache::WriteMapInfoBlock(CInfoCacheWriter& writer) {
    writer.WriteBlockHeader(INFO_BLOCK_MAP, static_cast<int32_t>(maps_.size()));
    for (const auto& entry : maps_) {
        writer.Write(entry.second.get(), sizeof(MapInfo));
    }
    return 1;
}

int CInfoCache::WriteExtraBlock(CInfoCacheWriter& writer) {
    writer.WriteBlockHeader(INFO_BLOCK_EXTRA, static_cast<int32_t>(extras_.size()));
    for (const auto& record : extras_) {
        writer.Write(record.get(), sizeof(InfoCacheExtraRecord));
    }
    return 1;
}

// The complete new file becomes the current one. The current file moves to the
// previous generation first, unless it was found damaged while a previous
// generation exists: that one is then the last complete copy and must stay.
bool CInfoCache::SwapInNewGeneration() {
    bool rotated = false;
    if (PathExists(CurrentPath()) && (loadComplete_ || !PathExists(OldPath()))) {
        // If this first rename fails, the current file has not moved and the save is given up.
        if (!ReplaceFile(CurrentPath(), OldPath())) {
            return false;
        }
        rotated = true;
    }
    if (!ReplaceFile(NewPath(), CurrentPath())) {
        // Without this step a failed second rename would leave no current file. It moves back only
        // what was moved above; the older generation has already been replaced by then.
        if (rotated) {
            ReplaceFile(OldPath(), CurrentPath());
        }
        return false;
    }
    return true;
}

// Pointers handed out for these records become invalid here. Maps and extra records are not freed.
void CInfoCache::FreeTables() {
    {
        CInfoLockGuard guard(lock_);
        ReleaseServerTables();
    }
    ReleaseGuildTables();
}

// Assigning an empty value also clears the asked marks, so a later lookup counts as a first ask
// again. The caller holds the lock, except in the destructor.
void CInfoCache::ReleaseServerTables() {
    items_ = {};
    rareItems_ = {};
    monsters_ = {};
    mapObjects_ = {};
    buildings_ = {};
}

void CInfoCache::ReleaseGuildTables() {
    // Each image gives up its device objects before clear() destroys the entries.
    for (auto& entry : guildMarks_) {
        ReleaseGuildMark(entry.second);
    }
    guildMarks_.clear();
    otherGuilds_.clear();
}
