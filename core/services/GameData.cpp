#include "core/services/GameData.h"

#include <cstdio>
#include <cstring>

namespace {

// Reads an archive file sequentially, unscrambling by file offset, and refuses any read
// that would run past the size the file had when it was opened.
class ArchiveFile
{
public:
    // A whole load reads sequentially through a block-sized buffer, so entries cost no
    // system call of their own; single-entry reads keep the default small buffer, since
    // they seek over most of the file.
    ArchiveFile(const char* path, const uint8_t* key, size_t keyLength, bool sequential)
        : m_file(Open(path)), m_keyStream(GameDataFormat::MakeKeyStream(key, keyLength))
    {
        if (m_file && sequential)
            setvbuf(m_file, nullptr, _IOFBF, GameDataFormat::kBlockSize);
        m_size = m_file ? FileSize(m_file) : 0;
    }
    ~ArchiveFile()
    {
        if (m_file)
            fclose(m_file);
    }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    bool IsOpen() const { return m_file != nullptr && m_size >= 0; }
    uint64_t Remaining() const { return (uint64_t)m_size - m_offset; }

    bool Read(void* dst, size_t n)
    {
        if (n > Remaining())
            return false;
        if (n != 0 && fread(dst, 1, n, m_file) != n)
            return false;
        GameDataFormat::ApplyKeyStream(static_cast<uint8_t*>(dst), n, (size_t)m_offset, m_keyStream);
        m_offset += n;
        return true;
    }

    bool Skip(uint64_t n)
    {
        if (n > Remaining())
            return false;
        m_offset += n;
        return Seek(m_file, (int64_t)m_offset);
    }

    // Reads the next entry header and checks it against the rest of the file: the name
    // must end inside its field and the data must lie within the file.
    bool ReadEntryHeader(GameDataEntryHeader* h)
    {
        return Read(h, sizeof(*h)) && GameDataFormat::NameLength(h->name) >= 0 &&
               h->size <= Remaining();
    }

private:
    static FILE* Open(const char* path)
    {
#ifdef _WIN32
        return fopen(path, "rb");
#else
        // The client names its resources with '\\' separators.
        std::string p(path);
        for (char& c : p) {
            if (c == '\\')
                c = '/';
        }
        return fopen(p.c_str(), "rb");
#endif
    }
    static bool Seek(FILE* f, int64_t pos)
    {
#ifdef _WIN32
        return _fseeki64(f, pos, SEEK_SET) == 0;
#else
        return fseeko(f, (off_t)pos, SEEK_SET) == 0;
#endif
    }
    static int64_t FileSize(FILE* f)
    {
#ifdef _WIN32
        if (_fseeki64(f, 0, SEEK_END) != 0)
            return -1;
        int64_t size = _ftelli64(f);
#else
        if (fseeko(f, 0, SEEK_END) != 0)
            return -1;
        int64_t size = (int64_t)ftello(f);
#endif
        if (!Seek(f, 0))
            return -1;
        return size;
    }

    FILE* m_file;
    int64_t m_size = 0;
    uint64_t m_offset = 0;
    std::vector<uint8_t> m_keyStream;   // empty for an archive without key
};

// An entry made from its header with a zeroed buffer of size + 1 bytes.
CGameDataEntry* NewEntry(const GameDataEntryHeader& h)
{
    CGameDataEntry* e = new CGameDataEntry;
    e->word0 = h.word0;
    e->size = h.size;
    e->word2 = h.word2;
    memcpy(e->name, h.name, sizeof(e->name));
    e->data = new char[(size_t)h.size + 1];
    e->data[h.size] = '\0';
    return e;
}

} // namespace

CGameData::CGameData()
    : m_fileName{}, m_key{}, m_keyFlag(0), m_cursor(m_entries.end())
{
}

CGameData::~CGameData()
{
    ClearTable(m_entries);
}

void CGameData::ClearTable(EntryTable& table)
{
    for (auto& item : table)
        delete item.second;
    table.clear();
}

size_t CGameData::KeyLength() const
{
    return strnlen(m_key, sizeof(m_key) - 1);
}

int CGameData::SetFile(const char* fileName, int keyFlag, const char* key, int keyLength, int loadFlag)
{
    m_fileName[0] = '\0';
    if (fileName && strlen(fileName) < sizeof(m_fileName))
        strcpy(m_fileName, fileName);
    if (keyFlag) {
        memset(m_key, 0, sizeof(m_key));
        size_t n = keyLength > 0 ? (size_t)keyLength : 0;
        if (n > GameDataFormat::kMaxKeyLength)
            n = GameDataFormat::kMaxKeyLength;
        if (key)
            memcpy(m_key, key, n);
    }
    m_keyFlag = keyFlag;
    return loadFlag ? Load() : 1;
}

int CGameData::Load()
{
    size_t keyLength = m_keyFlag ? KeyLength() : 0;
    // A keyed archive without key bytes cannot be unscrambled.
    if (m_keyFlag && keyLength == 0)
        return 0;
    ArchiveFile file(m_fileName, reinterpret_cast<const uint8_t*>(m_key), keyLength, true);
    if (!file.IsOpen())
        return 0;

    GameDataHeader header;
    if (!file.Read(&header, sizeof(header)))
        return 0;

    // Entries go into a table of their own first, so a malformed archive leaves nothing
    // half-loaded behind.
    EntryTable loaded;
    for (int32_t i = 0; i < header.count; ++i) {
        GameDataEntryHeader h;
        if (!file.ReadEntryHeader(&h)) {
            ClearTable(loaded);
            return 0;
        }
        CGameDataEntry* e = NewEntry(h);
        if (!file.Read(e->data, h.size)) {
            delete e;
            ClearTable(loaded);
            return 0;
        }
        // A later entry of the same name replaces the earlier one.
        std::pair<EntryTable::iterator, bool> slot = loaded.emplace(std::string(h.name), e);
        if (!slot.second) {
            delete slot.first->second;
            slot.first->second = e;
        }
    }

    ClearTable(m_entries);
    m_entries.swap(loaded);
    m_cursor = m_entries.end();
    return 1;
}

CGameDataEntry* CGameData::Find(const char* name)
{
    if (!name)
        return nullptr;
    EntryTable::iterator it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : it->second;
}

CGameDataEntry* CGameData::GetFirstEntry()
{
    m_cursor = m_entries.begin();
    return m_cursor == m_entries.end() ? nullptr : m_cursor->second;
}

CGameDataEntry* CGameData::GetNextEntry()
{
    if (m_cursor == m_entries.end())
        return nullptr;
    ++m_cursor;
    return m_cursor == m_entries.end() ? nullptr : m_cursor->second;
}

CGameDataEntry* CGameData::ReadEntry(const char* name)
{
    if (m_keyFlag || !name)
        return nullptr;
    ArchiveFile file(m_fileName, nullptr, 0, false);
    GameDataHeader header;
    if (!file.IsOpen() || !file.Read(&header, sizeof(header)))
        return nullptr;
    for (int32_t i = 0; i < header.count; ++i) {
        GameDataEntryHeader h;
        if (!file.ReadEntryHeader(&h))
            return nullptr;
        if (strcmp(h.name, name) != 0) {
            if (!file.Skip(h.size))
                return nullptr;
            continue;
        }
        CGameDataEntry* e = NewEntry(h);
        if (!file.Read(e->data, h.size)) {
            delete e;
            return nullptr;
        }
        return e;
    }
    return nullptr;
}

int CGameData::GetEntryCount()
{
    if (!m_header) {
        ArchiveFile file(m_fileName, nullptr, 0, false);
        GameDataHeader header;
        if (!file.IsOpen() || !file.Read(&header, sizeof(header)))
            return 0;
        // Callers size tables by this count: never claim more entries than the file
        // can hold, nor fewer than none.
        uint64_t fits = file.Remaining() / sizeof(GameDataEntryHeader);
        if (header.count < 0)
            header.count = 0;
        else if ((uint64_t)header.count > fits)
            header.count = (int32_t)fits;
        m_header.reset(new GameDataHeader(header));
    }
    return m_header->count;
}
