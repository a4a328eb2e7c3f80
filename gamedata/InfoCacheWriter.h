// Writes a cache file and remembers whether every write reached the file, so the
// save can tell a complete new generation from a broken one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class CInfoCacheWriter {
public:
    CInfoCacheWriter() = default;
    ~CInfoCacheWriter();
    CInfoCacheWriter(const CInfoCacheWriter&) = delete;
    CInfoCacheWriter& operator=(const CInfoCacheWriter&) = delete;

    bool Open(const std::string& path);
    void Write(const void* bytes, size_t length);
    void WriteBlockHeader(int32_t kind, int32_t count);
    // Flushes and closes; true only when every write, the flush and the close worked.
    bool Close();
    bool Ok() const { return ok_; }

private:
    std::FILE* file_ = nullptr;
    bool ok_ = false;
};
