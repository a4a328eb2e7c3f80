/*
 * Sends cache-file output through one buffered stream, where the first failed write clears ok_ and
 * turns later writes into no-ops, so checking the result of Close is enough.
 */
#include "gamedata/InfoCacheWriter.h"

#include "gamedata/InfoRecords.h"

CInfoCacheWriter::~CInfoCacheWriter() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool CInfoCacheWriter::Open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w+b");
    ok_ = file_ != nullptr;
    if (ok_) {
        // Records are small and many; a large buffer keeps the write cheap.
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    }
    return ok_;
}

void CInfoCacheWriter::Write(const void* bytes, size_t length) {
    if (!ok_ || length == 0) {
        return;
    }
    if (std::fwrite(bytes, 1, length, file_) != length) {
        ok_ = false;
    }
}

void CInfoCacheWriter::WriteBlockHeader(int32_t kind, int32_t count) {
    InfoCacheBlockHeader header{kind, count};
    Write(&header, sizeof(header));
}

bool CInfoCacheWriter::Close() {
    if (file_ == nullptr) {
        return false;
    }
    // Buffered bytes can still fail here after every fwrite reported success.
    if (std::fflush(file_) != 0 || std::ferror(file_) != 0) {
        ok_ = false;
    }
    if (std::fclose(file_) != 0) {
        ok_ = false;
    }
    // Cleared even when fclose fails: the stream is gone either way, and the destructor must not
    // close it again.
    file_ = nullptr;
    return ok_;
}
