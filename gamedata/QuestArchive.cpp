/*
 * Turns a scrambled archive into a list of named texts. LoadQuestArchive reads the file into one
 * buffer and hands it to ParseQuestArchive, which applies the key stream to the whole buffer and
 * then walks it front to back: the archive header first, then an entry header and its data for
 * each entry.
 */
#include "gamedata/QuestArchive.h"

#include "core/services/GameDataFormat.h"

#include <cstdio>
#include <cstring>

bool ParseQuestArchive(std::vector<uint8_t> bytes, const std::string& key,
                       std::vector<QuestArchiveEntry>& entries)
{
    entries.clear();
    const size_t keyLength = key.size() < GameDataFormat::kMaxKeyLength ? key.size() : GameDataFormat::kMaxKeyLength;
    const std::vector<uint8_t> stream =
        GameDataFormat::MakeKeyStream(reinterpret_cast<const uint8_t*>(key.data()), keyLength);
    // The stream runs from offset 0 over the whole buffer, so this must come before the header is
    // read.
    GameDataFormat::ApplyKeyStream(bytes.data(), bytes.size(), 0, stream);

    GameDataHeader header;
    if (bytes.size() < sizeof header)
        return false;
    std::memcpy(&header, bytes.data(), sizeof header);
    size_t at = sizeof header;
    for (int32_t i = 0; i < header.count; ++i) {
        GameDataEntryHeader entry;
        // The offset never passes the buffer's size, so the subtraction cannot wrap. A failure
        // here leaves the entries already read in the list.
        if (bytes.size() - at < sizeof entry)
            return false;
        std::memcpy(&entry, bytes.data() + at, sizeof entry);
        at += sizeof entry;
        if (GameDataFormat::NameLength(entry.name) < 0 || bytes.size() - at < entry.size)
            return false;
        QuestArchiveEntry out;
        out.name = entry.name;
        const char* text = reinterpret_cast<const char*>(bytes.data() + at);
        out.text.assign(text, text + entry.size);
        at += entry.size;
        entries.push_back(std::move(out));
    }
    return true;
}

bool LoadQuestArchive(const std::string& path, const std::string& key,
                      std::vector<QuestArchiveEntry>& entries)
{
    std::string native = path;
#ifndef _WIN32
    for (char& c : native) {
        if (c == '\\')
            c = '/';
    }
#endif
    std::FILE* file = std::fopen(native.c_str(), "rb");
    if (file == nullptr)
        return false;
    // Read whole in one piece when the file tells its size; in chunks otherwise.
    std::vector<uint8_t> bytes;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0)
        size = -1;
    if (size > 0) {
        bytes.resize(size_t(size));
        // The second resize drops what fread did not fill. The loop below appends whatever lies
        // beyond the told size.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return ParseQuestArchive(std::move(bytes), key, entries);
}
