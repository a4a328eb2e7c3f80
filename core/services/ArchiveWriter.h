#pragma once
// Writes resource archives in the format CGameData reads, plain or keyed. Used by the
// data builder and by tests to make their fixtures. Portable: no Windows header.
#include "core/services/GameDataFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CArchiveWriter
{
public:
    // Adds an entry; entries are written in the order they were added, duplicates
    // included. False (nothing added) when the name is empty or longer than 11 bytes.
    bool AddEntry(const std::string& name, const void* data, size_t size);
    bool AddEntry(const std::string& name, const std::string& data);
    // Adds the file's bytes; false when the name is refused or the file cannot be read.
    bool AddFile(const std::string& name, const std::string& path);

    size_t GetEntryCount() const { return m_entries.size(); }
    const std::string& GetEntryName(size_t i) const { return m_entries[i].name; }
    size_t GetEntrySize(size_t i) const { return m_entries[i].data.size(); }

    // The archive's bytes, scrambled with the key when it is not empty.
    std::vector<uint8_t> Build(const std::string& key = std::string()) const;
    // Writes Build(key) to the path; false when the file cannot be written.
    bool WriteFile(const std::string& path, const std::string& key = std::string()) const;

    // Why the last call failed.
    const std::string& error() const { return m_error; }

private:
    struct Entry
    {
        std::string name;
        std::vector<uint8_t> data;
    };
    std::vector<Entry> m_entries;
    mutable std::string m_error;
};
