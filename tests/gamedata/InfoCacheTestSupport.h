// Shared helpers of the game-info tests: a plain lock, a host that records what the
// cache sends, record builders and a scratch folder.
#pragma once

#include "gamedata/GuildMarkImage.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoCacheHost.h"
#include "gamedata/InfoLock.h"
#include "gamedata/InfoRecords.h"
#include "tests/support/InfoCacheHostDefaults.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Stands in for the real lock and remembers which thread holds it, so the host can note whether a
// call came from inside the lock. The mutex is recursive, so a thread that already holds it can
// enter again without blocking itself.
class CTestLock : public CInfoLock {
public:
    void Enter() override {
        mutex_.lock();
        // Set after locking and cleared before unlocking, so the owner is written only while the
        // mutex is held.
        owner_ = std::this_thread::get_id();
        ++entered;
    }
    void Leave() override {
        // A default id matches no running thread, so HeldByMe answers false from here on.
        owner_ = std::thread::id();
        mutex_.unlock();
    }
    bool HeldByMe() const { return owner_ == std::this_thread::get_id(); }
    // Counts every Enter, nested ones included, and is not reset here.
    int entered = 0;

private:
    std::recursive_mutex mutex_;
    std::thread::id owner_;
};

struct SentMessage {
    char socket;  // 'F' field, 'I' IM
    uint16_t type;
    std::vector<uint8_t> body;
    // Whether the sending thread held the lock at that moment; stays false when the host was made
    // without a lock.
    bool underLock;
};

// Draws nothing: each call becomes a line in the log of the host that created the image. The log
// is borrowed and has to outlive the image.
class CTestImage : public CGuildMarkImage {
public:
    explicit CTestImage(std::vector<std::string>* log) : log_(log) {}
    void RestoreDeviceObjects() override { log_->push_back("restore"); }
    void InvalidateDeviceObjects() override { log_->push_back("invalidate"); }
    void DeleteDeviceObjects() override { log_->push_back("delete"); }
    void SetSourceRect(int l, int t, int r, int b) override {
        log_->push_back("rect " + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
                        std::to_string(b));
    }

private:
    std::vector<std::string>* log_;
};

// Records calls in the order they arrive instead of acting on them. The lock is optional and used
// only to fill the under-lock flags.
class CTestHost : public CInfoCacheHostDefaults {
public:
    explicit CTestHost(CTestLock* lock = nullptr) : lock_(lock) {}
    void WriteFieldMessage(uint16_t type, const void* body, size_t length) override {
        Record('F', type, body, length);
    }
    void WriteImMessage(uint16_t type, const void* body, size_t length) override {
        Record('I', type, body, length);
    }
    void ReloadMonsterModels(uint32_t number) override {
        reloads.push_back(number);
        // Describes the latest reload only; an earlier one's result is overwritten.
        reloadUnderLock = lock_ != nullptr && lock_->HeldByMe();
    }
    CGuildMarkImage* CreateGuildMarkImage(const uint8_t* /*bytes*/, size_t size) override {
        imageLog.push_back("create " + std::to_string(size));
        // The host keeps no pointer to the image, so deleting it falls to the receiver. All images
        // write to one log, which shows the order of calls across them but not which image a line
        // came from.
        return new CTestImage(&imageLog);
    }
    bool IsFatalClosing() const override { return fatal; }
    void FatalClose(const char* text) override {
        // Nothing closes: the flag makes IsFatalClosing answer true from now on, and a test can
        // also set it directly.
        fatal = true;
        fatalText = text;
    }

    std::vector<SentMessage> sent;
    std::vector<uint32_t> reloads;
    bool reloadUnderLock = false;
    std::vector<std::string> imageLog;
    bool fatal = false;
    std::string fatalText;

private:
    void Record(char socket, uint16_t type, const void* body, size_t length) {
        const uint8_t* b = static_cast<const uint8_t*>(body);
        // Copies the body, so the sender's buffer may go away after the call.
        sent.push_back({socket, type, std::vector<uint8_t>(b, b + length), lock_ != nullptr && lock_->HeldByMe()});
    }
    CTestLock* lock_;
};

// One cache with its lock, host and request lists, over a scratch folder.
struct CacheFixture {
    explicit CacheFixture(const std::string& folder = std::string());
    ~CacheFixture();
    void Recreate();

    CTestLock lock;
    // Takes the address of the lock, which is why the lock is declared before it.
    CTestHost host{&lock};
    std::vector<uint32_t> mapObjectInfoRequests, monsterInfoRequests, simpleItemInfoRequests, itemInfoRequests;
    std::string folder;
    // Declared last because it refers to the members above, which must be built before it.
    std::unique_ptr<CInfoCache> cache;
};

std::string MakeScratchFolder(const std::string& name);
std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool FileExists(const std::string& path);

ItemInfo MakeItem(uint32_t number, uint8_t kind, const char* name);
MonsterInfo MakeMonster(uint32_t number, const char* name);
MapObjectInfo MakeMapObject(uint32_t number, uint8_t kind);
RareItemInfo MakeRare(uint32_t code, const char* name);
BuildingNpcInfo MakeBuilding(uint32_t index, uint32_t npcIndex, uint16_t mapIndex, uint16_t group);
MapInfo MakeMap(uint16_t index, const char* name);

// Builds cache files block by block.
class CFileBuilder {
public:
    // Appends the records as raw memory, so Record must be trivially copyable and laid out as in
    // the file. Two records of 10 bytes give 8 + 20 bytes; an empty list gives just a header with
    // count 0.
    template <typename Record>
    CFileBuilder& Block(int32_t kind, const std::vector<Record>& records) {
        Header(kind, static_cast<int32_t>(records.size()));
        for (const Record& r : records) {
            Raw(&r, sizeof(r));
        }
        return *this;
    }
    CFileBuilder& Header(int32_t kind, int32_t count);
    CFileBuilder& Raw(const void* bytes, size_t length);
    CFileBuilder& GuildMark(uint32_t version, uint32_t guildId, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> bytes;
};

// Splits a file into its blocks: (kind, count, record bytes).
struct ParsedBlock {
    int32_t kind;
    int32_t count;
    // For guild marks this includes each mark's own 12-byte header.
    std::vector<uint8_t> body;
};
// The sizes are indexed by block kind; the guild mark entry is not read, as those records carry
// their own length.
std::vector<ParsedBlock> SplitBlocks(const std::vector<uint8_t>& file, const std::vector<size_t>& recordSizes);
