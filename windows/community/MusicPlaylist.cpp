#include "windows/community/MusicPlaylist.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr const char kSuffix[] = "*.mp3";
constexpr size_t kSuffixLength = sizeof kSuffix - 1;
// Names longer than this are shortened on their row.
constexpr size_t kLongestShownName = 37;
// The shortened piece stays under this many bytes.
constexpr size_t kShortPieceLimit = 35;
// A draw is built from generator values until it spans at least this many values: the
// leftover bias of the final modulo is then below 2^-40 for any playlist.
constexpr uint64_t kDrawSpan = uint64_t(1) << 62;

} // namespace

CMusicPlaylist::CMusicPlaylist()
{
    SetRandom([] { return uint32_t(std::rand()); }, uint32_t(RAND_MAX));
}

void CMusicPlaylist::SetRandom(std::function<uint32_t()> draw, uint32_t max)
{
    draw_ = std::move(draw);
    drawMax_ = max;
}

bool CMusicPlaylist::SetPattern(const std::string& pattern)
{
    // The file system calls take the pattern as a zero-terminated 260-byte path.
    if (pattern.size() >= kPathBytes || std::memchr(pattern.data(), '\0', pattern.size()) != nullptr)
        return false;
    pattern_ = pattern;
    return true;
}

std::string CMusicPlaylist::DefaultPattern(const std::string& currentDirectory)
{
    return currentDirectory + "\\Music\\" + kSuffix;
}

void CMusicPlaylist::Clear()
{
    songs_.clear();
    order_.clear();
}

void CMusicPlaylist::Fill(const std::vector<MusicFolderEntry>& listing)
{
    Clear();
    uint32_t position = 0;
    for (const MusicFolderEntry& entry : listing) {
        const uint32_t number = position++;
        if (entry.folder || entry.name.empty() || entry.name.size() >= sizeof(MusicSong::fileName))
            continue;
        MusicSong song{};
        std::memcpy(song.fileName, entry.name.data(), entry.name.size());
        song.number = number;
        songs_.push_back(song);
    }
}

int CMusicPlaylist::IndexOf(uint32_t number) const
{
    for (size_t i = 0; i < songs_.size(); ++i)
        if (songs_[i].number == number)
            return int(i);
    return -1;
}

bool CMusicPlaylist::SongPath(uint32_t number, std::string* path) const
{
    path->clear();
    const int index = IndexOf(number);
    if (index < 0 || pattern_.size() < kSuffixLength)
        return false;
    std::string full = pattern_.substr(0, pattern_.size() - kSuffixLength) + songs_[size_t(index)].fileName;
    if (full.size() >= kPathBytes)
        return false;
    *path = std::move(full);
    return true;
}

uint32_t CMusicPlaylist::NextNumber(uint32_t current) const
{
    const int index = IndexOf(current);
    if (index < 0 || songs_.empty())
        return current;
    return songs_[size_t(index + 1) % songs_.size()].number;
}

uint32_t CMusicPlaylist::PreviousNumber(uint32_t current) const
{
    if (songs_.empty())
        return current;
    const int index = IndexOf(current);
    return index <= 0 ? songs_.back().number : songs_[size_t(index - 1)].number;
}

bool CMusicPlaylist::NumberAfterEnd(int mode, uint32_t current, uint32_t* next) const
{
    const int index = IndexOf(current);
    if (index < 0)
        return false;
    switch (mode) {
    case kModeStopAtEnd:
        if (size_t(index) + 1 >= songs_.size())
            return false;
        *next = songs_[size_t(index) + 1].number;
        return true;
    case kModeRepeatList:
        *next = NextNumber(current);
        return true;
    case kModeRepeatSong:
        *next = current;
        return true;
    case kModeShuffle:
        for (size_t k = 0; k < order_.size(); ++k) {
            if (order_[k] != uint32_t(index))
                continue;
            const uint32_t following = order_[(k + 1) % order_.size()];
            if (following >= songs_.size())
                return false;
            *next = songs_[following].number;
            return true;
        }
        return false;
    default:
        return false;
    }
}

void CMusicPlaylist::Remove(uint32_t number)
{
    const size_t before = songs_.size();
    for (size_t i = 0; i < songs_.size();) {
        if (songs_[i].number == number)
            songs_.erase(songs_.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
    // The order names playlist indexes: after a removal they would name the wrong songs
    // or none at all.
    if (songs_.size() != before && !order_.empty())
        Shuffle();
}

uint64_t CMusicPlaylist::Draw(uint64_t bound) const
{
    // Wide enough for a span just under 2^62 times one more generator value.
    __extension__ typedef unsigned __int128 Wide;
    const Wide radix = Wide(drawMax_) + 1;
    Wide value = 0;
    Wide span = 1;
    // A generator of one value cannot tell songs apart: every draw is then 0.
    while (radix > 1 && span < kDrawSpan) {
        value = value * radix + Wide(draw_()) % radix;
        span *= radix;
    }
    return uint64_t(value % bound);
}

void CMusicPlaylist::Shuffle()
{
    order_.clear();
    if (songs_.size() < 2)
        return;
    order_.resize(songs_.size());
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = uint32_t(i);
    // Each step picks one of the places not yet fixed: every order is equally likely, and
    // the work is one draw per song however long the list.
    for (size_t i = order_.size() - 1; i > 0; --i)
        std::swap(order_[i], order_[size_t(Draw(uint64_t(i) + 1))]);
}

std::string CMusicPlaylist::ShortenSongName(const char* name)
{
    const size_t length = std::strlen(name);
    if (length <= kLongestShownName)
        return name;
    size_t cut = 0;
    while (cut < length) {
        // A byte with the high bit set leads a double-byte character: both go together.
        const size_t step = (static_cast<unsigned char>(name[cut]) & 0x80) != 0 && cut + 1 < length ? 2 : 1;
        if (cut + step >= kShortPieceLimit)
            break;
        cut += step;
    }
    return std::string(name, cut) + "..";
}
