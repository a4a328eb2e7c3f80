// The one store of the static game records. Lookups answer at once from what the
// cache holds; a key is asked of the server once per run at its first lookup; the
// record from the cache file answers until the server's answer arrives. The tables
// survive between runs in omi.tex.
#pragma once

#include "gamedata/InfoRecords.h"
#include "gamedata/InfoRequestQueues.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CInfoLock;
class CInfoCacheHost;
class CGuildMarkImage;
class CInfoCacheReader;
class CInfoCacheWriter;

// A brigade's mark as the cache keeps it.
struct GuildMarkEntry {
    uint32_t markVersion = 0;
    uint32_t guildId = 0;
    uint32_t byteSize = 0;
    std::unique_ptr<CGuildMarkImage> image;
    std::vector<uint8_t> bytes;

    GuildMarkEntry();
    ~GuildMarkEntry();
    GuildMarkEntry(GuildMarkEntry&&) noexcept;
    GuildMarkEntry& operator=(GuildMarkEntry&&) noexcept;
};

// The three tables of one server-answered kind.
template <typename Record>
struct InfoKindTables {
    std::map<uint32_t, std::unique_ptr<Record>> received;
    std::map<uint32_t, std::unique_ptr<Record>> file;
    std::map<uint32_t, uint32_t> asked;  // 0 asked, not answered; 1 answered
};

class CInfoCache {
public:
    static constexpr const char* kResourceErrorText =
        "Resource file error. Please close the program and reinstall.";

    // The cache file lives in `folder` (with its trailing separator).
    CInfoCache(CInfoLock& lock, const InfoRequestQueues& queues, CInfoCacheHost& host,
               std::string folder = DefaultFolder());
    virtual ~CInfoCache();
    CInfoCache(const CInfoCache&) = delete;
    CInfoCache& operator=(const CInfoCache&) = delete;

    static std::string DefaultFolder();

    // Lookups: pointers into the cache, read-only and valid until the next answer or save.
    const ItemInfo* GetItemInfo(uint32_t itemNumber);
    const MonsterInfo* GetMonsterInfo(uint32_t monsterNumber);
    const MapObjectInfo* GetMapObjectInfo(uint32_t objectNumber);
    const RareItemInfo* GetRareItemInfo(uint32_t rareCode);
    const BuildingNpcInfo* GetBuildingNpcInfo(uint32_t buildingIndex);
    // Never asks: map records come only from the cache file. A map the file lacks ends
    // the run with the resource error (the host's fatal close, which only stores the text
    // and closes the window, so the map-loading thread may call it too) and returns null.
    const MapInfo* GetMapInfo(uint16_t mapIndex);
    // The map record when the file supplied it, else null, without ending anything: for
    // map numbers that come from a server message, which may name a map this client lacks.
    const MapInfo* FindMapInfo(uint16_t mapIndex) const;
    CGuildMarkImage* GetGuildMark(uint32_t guildId);
    const OtherGuildInfo* GetGuildName(uint32_t guildId);
    const BuildingNpcInfo* FindBuildingNpcByNpcIndex(uint32_t npcIndex);

    void CollectItemsOfKind(std::vector<const ItemInfo*>& out, uint8_t kind);
    void CollectBuildingNpcsOfGroup(std::vector<const BuildingNpcInfo*>& out, uint16_t groupKey);
    int FormatRareItemName(char* out, size_t outSize, uint32_t itemNumber, int prefixCode,
                           int suffixCode);

    // Answers, handed the message body and its length. Each returns the stored record,
    // or null when the body is too short (or, for the short item answer, when the file
    // lacks the item).
    const ItemInfo* StoreItemInfo(const void* body, size_t length);
    const ItemInfo* StoreSimpleItemInfo(const void* body, size_t length);
    const RareItemInfo* StoreRareItemInfo(const void* body, size_t length);
    const MonsterInfo* StoreMonsterInfo(const void* body, size_t length);
    const MapObjectInfo* StoreMapObjectInfo(const void* body, size_t length);
    const BuildingNpcInfo* StoreBuildingNpcInfo(const void* body, size_t length);
    bool StoreGuildMark(uint32_t guildId, uint32_t markVersion, const void* bytes, size_t length);
    const OtherGuildInfo* StoreOtherGuildInfo(const void* body, size_t length);
    void RefreshGuildMark(uint32_t guildId, uint32_t markVersion);
    void ForgetAnswers();

    void RestoreGuildMarks();
    void InvalidateGuildMarks();

    // Cache file.
    bool Load();
    bool Save();
    // Reads the blocks of a cache file already in memory; true when it was whole.
    bool LoadFromBytes(const uint8_t* bytes, size_t size);
    // False once a loaded file turned out truncated or damaged.
    bool LoadWasComplete() const { return loadComplete_; }

    int ReadItemInfoBlock(CInfoCacheReader& reader, int32_t count);
    int ReadMonsterInfoBlock(CInfoCacheReader& reader, int32_t count);
    int ReadMapObjectInfoBlock(CInfoCacheReader& reader, int32_t count);
    int ReadRareItemInfoBlock(CInfoCacheReader& reader, int32_t count);
    int ReadBuildingNpcInfoBlock(CInfoCacheReader& reader, int32_t count);
    int ReadGuildMarkBlock(CInfoCacheReader& reader, int32_t count);
    int ReadMapInfoBlock(CInfoCacheReader& reader, int32_t count);
    int ReadExtraBlock(CInfoCacheReader& reader, int32_t count);

    int WriteGuildMarkBlock(CInfoCacheWriter& writer);
    int WriteMapInfoBlock(CInfoCacheWriter& writer);
    int WriteExtraBlock(CInfoCacheWriter& writer);

    std::string CurrentPath() const { return folder_ + "omi.tex"; }
    std::string NewPath() const { return folder_ + "omi_n.tex"; }
    std::string OldPath() const { return folder_ + "omi_o.tex"; }

private:
    template <typename Record>
    const Record* Lookup(InfoKindTables<Record>& tables, uint32_t key, bool& firstAsk);
    template <typename Record>
    Record* StoreWhole(InfoKindTables<Record>& tables, const void* body, size_t length);
    template <typename Record>
    int ReadKeyedBlock(InfoKindTables<Record>& tables, CInfoCacheReader& reader, int32_t count);
    template <typename Record>
    void WriteKindBlock(InfoKindTables<Record>& tables, int32_t kind, CInfoCacheWriter& writer);

    void AskImmediately(uint16_t type, uint32_t key);
    bool ReadBlocks(CInfoCacheReader& reader);
    bool ReadBlock(int32_t kind, int32_t count, CInfoCacheReader& reader);
    bool WriteAll(CInfoCacheWriter& writer);
    bool SwapInNewGeneration();
    void AddGuildMark(uint32_t guildId, uint32_t markVersion, const uint8_t* bytes, uint32_t size);
    void ReleaseGuildMark(GuildMarkEntry& entry);
    void FreeTables();
    void ReleaseServerTables();
    void ReleaseGuildTables();

    CInfoLock& lock_;
    InfoRequestQueues queues_;
    CInfoCacheHost& host_;
    std::string folder_;

    InfoKindTables<ItemInfo> items_;
    InfoKindTables<RareItemInfo> rareItems_;
    InfoKindTables<MonsterInfo> monsters_;
    InfoKindTables<MapObjectInfo> mapObjects_;
    InfoKindTables<BuildingNpcInfo> buildings_;

    std::map<uint32_t, GuildMarkEntry> guildMarks_;
    std::map<uint32_t, uint32_t> guildMarksAsked_;
    std::map<uint32_t, std::unique_ptr<OtherGuildInfo>> otherGuilds_;
    std::map<uint32_t, uint32_t> otherGuildsAsked_;
    std::map<uint16_t, std::unique_ptr<MapInfo>> maps_;
    std::vector<std::unique_ptr<InfoCacheExtraRecord>> extras_;

    bool loadComplete_ = true;
};

// Set by the constructor, cleared by the destructor.
extern CInfoCache* g_pInfoCache;
