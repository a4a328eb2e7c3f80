#pragma once
// A resource archive of named entries, optionally scrambled with a key. Portable: no
// Windows header, so its decoding runs natively under the sanitizers and fuzzers.
//
// Two ways to use it:
//   CGameData archive;                                    // whole archive in memory
//   if (archive.SetFile(".\\Res-Tex\\item.tex", 0, nullptr, 0, 1)) {
//       CGameDataEntry* e = archive.Find("00000001");      // null when absent
//       for (e = archive.GetFirstEntry(); e; e = archive.GetNextEntry()) { ... }
//   }
//   CGameData sounds;                                     // entries read on demand
//   sounds.SetFile(".\\Res-Snd\\sound.dat", 0, nullptr, 0, 0);
//   CGameDataEntry* one = sounds.ReadEntry("00000010");    // caller owns it
//   ... one->data, one->size ...; one->FreeData(); delete one;
//
// Keys come from keys.ini (CKeySettings), never from code. Paths may use '\\' as the
// client does; other hosts than Windows read them with '/'.
#include "core/services/GameDataEntry.h"
#include "core/services/GameDataFormat.h"

#include <map>
#include <memory>
#include <string>

class CGameData
{
public:
    CGameData();
    virtual ~CGameData();
    CGameData(const CGameData&) = delete;
    CGameData& operator=(const CGameData&) = delete;

    // Names the file and (with keyFlag) the key; with loadFlag loads at once and returns
    // Load's result, otherwise returns 1 and reads nothing. A path of 256 bytes or more
    // is not taken (every later read then fails).
    int SetFile(const char* fileName, int keyFlag, const char* key, int keyLength, int loadFlag);

    // 1 when the whole archive was read and its entries entered into the table; 0 when
    // the file cannot be read or is not a well-formed archive (the table is then left
    // as it was).
    int Load();

    // The entry of exactly this name (case-sensitive), or null. Of two entries with the
    // same name, the later one in the file.
    CGameDataEntry* Find(const char* name);

    // Entries in unsigned byte-wise name order; null at the end.
    CGameDataEntry* GetFirstEntry();
    CGameDataEntry* GetNextEntry();

    // Reads the first entry of that name straight from the file; the caller owns the
    // result. Null when absent, on a malformed file, or when the archive is keyed.
    CGameDataEntry* ReadEntry(const char* name);

    // The stored header's entry count (read unscrambled from the file when no header is
    // held yet); 0 when the file cannot be read.
    int GetEntryCount();

    const char* GetFileName() const { return m_fileName; }

private:
    typedef std::map<std::string, CGameDataEntry*> EntryTable;

    void ClearTable(EntryTable& table);
    size_t KeyLength() const;

    std::unique_ptr<GameDataHeader> m_header;   // held header, or none
    char m_fileName[256];
    char m_key[256];
    int m_keyFlag;
    EntryTable m_entries;
    EntryTable::iterator m_cursor;
};
