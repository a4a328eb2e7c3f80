#pragma once
// The music player's playlist: the MP3 files of one folder pattern, numbered by their place
// in the folder listing, the choice of the next song for each play mode, a shuffle order
// and the short form of a long song name. It knows nothing of files or sound: the window
// hands it the listing and plays what it names. Portable: no Windows header.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One song of the playlist as the window keeps it.
#pragma pack(push, 1)
struct MusicSong
{
    char fileName[260];   // zero-terminated, no folder
    uint32_t number;      // place in the folder listing, sub-folders counted
};
#pragma pack(pop)
static_assert(sizeof(MusicSong) == 264, "music song record");

// One entry of a folder listing, in listing order.
struct MusicFolderEntry
{
    std::string name;
    bool folder = false;
};

class CMusicPlaylist
{
public:
    // Path and pattern buffers of the file system calls.
    static constexpr size_t kPathBytes = 260;
    static constexpr int kModeStopAtEnd = 0;
    static constexpr int kModeRepeatList = 1;
    static constexpr int kModeRepeatSong = 2;
    static constexpr int kModeShuffle = 3;

    // The C library's generator by default (seeded once at start-up by the client).
    CMusicPlaylist();

    // The folder pattern, ending in "*.mp3"; empty until the first scan.
    const std::string& Pattern() const { return pattern_; }
    // Stores a new pattern; one that would not fit the 260-byte buffer is refused and the
    // pattern stays as it was.
    bool SetPattern(const std::string& pattern);
    // The pattern of the music folder below the current folder.
    static std::string DefaultPattern(const std::string& currentDirectory);

    // Rebuilds the songs from a listing of the pattern: folders are skipped but counted.
    // A file name that does not fit a song record is skipped the same way.
    void Fill(const std::vector<MusicFolderEntry>& listing);
    void Clear();

    size_t Count() const { return songs_.size(); }
    const MusicSong& At(size_t index) const { return songs_[index]; }
    // The playlist index of the song with that number, -1 when there is none.
    int IndexOf(uint32_t number) const;
    // The file of the song with that number: the pattern's folder and its name. False (and
    // an empty path) without such a song or when the path would not fit 260 bytes.
    bool SongPath(uint32_t number, std::string* path) const;

    // The number after `current` (the first after the last). A current number not in the
    // list stays as it is.
    uint32_t NextNumber(uint32_t current) const;
    // The number before `current` (the last before the first or for a number not in the
    // list). Only with songs.
    uint32_t PreviousNumber(uint32_t current) const;
    // The song that follows `current` when it ends in `mode`. False when nothing follows:
    // mode 0 after the last song, a current number not in the list or, in mode 3, not in
    // the shuffle order.
    bool NumberAfterEnd(int mode, uint32_t current, uint32_t* next) const;

    // Removes every song with that number; a shuffle order that was built is built again
    // for the songs left, since its entries are playlist indexes.
    void Remove(uint32_t number);

    // A new random permutation of the playlist indexes; empty with fewer than two songs.
    void Shuffle();
    const std::vector<uint32_t>& ShuffleOrder() const { return order_; }

    // The generator the shuffle draws from: values 0 .. max.
    void SetRandom(std::function<uint32_t()> draw, uint32_t max);

    // A name longer than 37 bytes as its first piece of under 35 bytes, never split inside
    // a double-byte character, followed by "..".
    static std::string ShortenSongName(const char* name);

private:
    // A uniform draw from 0 .. bound - 1 built from as many generator values as it takes,
    // so that lists longer than the generator's range are shuffled as well.
    uint64_t Draw(uint64_t bound) const;

    std::string pattern_;
    std::vector<MusicSong> songs_;
    std::vector<uint32_t> order_;
    std::function<uint32_t()> draw_;
    uint32_t drawMax_ = 0;
};
