/*
 * Collects named blocks of bytes in memory and lays them out as one archive: a header, then each
 * entry's own header followed directly by its data. Files and strings pass through the same entry
 * check as raw bytes, and writing to disk saves the image built in memory. A failing call leaves
 * its reason in the error text, which a later success does not clear.
 */
#include "core/services/ArchiveWriter.h"

#include <cstdio>
#include <cstring>

bool CArchiveWriter::AddEntry(const std::string& name, const void* data, size_t size)
{
    if (name.empty() || name.size() > GameDataFormat::kMaxNameLength ||
        name.find('\0') != std::string::npos) {
        m_error = "entry name must be 1 to 11 bytes: " + name;
        return false;
    }
    // The entry header stores the size in 32 bits, so a larger one would be cut.
    if (size > UINT32_MAX) {
        m_error = "entry too large: " + name;
        return false;
    }
    Entry e;
    e.name = name;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    e.data.assign(p, p + size);
    m_entries.push_back(std::move(e));
    return true;
}

bool CArchiveWriter::AddEntry(const std::string& name, const std::string& data)
{
    return AddEntry(name, data.data(), data.size());
}

bool CArchiveWriter::AddFile(const std::string& name, const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        m_error = "cannot read " + path;
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t n;
    while ((n = fread(block, 1, sizeof(block), f)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    // A short read means either the end or an error; the stream must be asked before it is closed.
    bool failed = ferror(f) != 0;
    fclose(f);
    if (failed) {
        m_error = "cannot read " + path;
        return false;
    }
    return AddEntry(name, bytes.data(), bytes.size());
}

std::vector<uint8_t> CArchiveWriter::Build(const std::string& key) const
{
    size_t total = sizeof(GameDataHeader);
    for (const Entry& e : m_entries)
        total += sizeof(GameDataEntryHeader) + e.data.size();
    std::vector<uint8_t> out(total);

    GameDataHeader header = {1000, 1000, 0, (int32_t)m_entries.size(), 0};
    memcpy(out.data(), &header, sizeof(header));
    size_t at = sizeof(header);
    for (const Entry& e : m_entries) {
        // The zeroed header pads the name, which is copied without its terminator.
        GameDataEntryHeader h = {};
        h.size = (uint32_t)e.data.size();
        memcpy(h.name, e.name.data(), e.name.size());
        memcpy(out.data() + at, &h, sizeof(h));
        at += sizeof(h);
        if (!e.data.empty())
            memcpy(out.data() + at, e.data.data(), e.data.size());
        at += e.data.size();
    }
    // Scrambling comes last and starts at offset 0, so it takes in the headers as well as the
    // data.
    GameDataFormat::Scramble(out.data(), out.size(), 0, reinterpret_cast<const uint8_t*>(key.data()),
                             key.size());
    return out;
}

bool CArchiveWriter::WriteFile(const std::string& path, const std::string& key) const
{
    // Checked before the file is opened, since opening for writing empties an existing file.
    if (key.size() > GameDataFormat::kMaxKeyLength || key.find('\0') != std::string::npos) {
        m_error = "a key has 1 to 255 bytes and no zero byte";
        return false;
    }
    std::vector<uint8_t> bytes = Build(key);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        m_error = "cannot write " + path;
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close stands first so that it runs even after a short write; an error while flushing
    // also counts as a failure.
    ok = (fclose(f) == 0) && ok;
    if (!ok)
        m_error = "cannot write " + path;
    return ok;
}
