#include "windows/community/FriendListPage.h"

#include "interface/HudCanvas.h"

#include <cstring>

CFriendListPage::CFriendListPage(CNodeBase* parent) : CSocialListPage("CFriendListPage", parent) {}

CFriendListPage::~CFriendListPage() = default;

bool CFriendListPage::SameName(const char* a, const char* b) const
{
    return std::strncmp(a, b, sizeof(Entry::name)) == 0;
}

void CFriendListPage::Clear()
{
    friends_.clear();
    index_.Clear();
    indexValid_ = true;
}

void CFriendListPage::Append(const char* name, uint8_t online)
{
    Append(CNameIndex::MakeKey(name), online);
}

void CFriendListPage::Append(const CNameIndex::Key& key, uint8_t online)
{
    Entry entry;
    std::memcpy(entry.name, key.data(), sizeof entry.name);
    entry.online = online;
    friends_.push_back(entry);
    if (indexValid_)
        index_.Add(key, int(friends_.size() - 1));
}

const CNameIndex& CFriendListPage::Index()
{
    if (!indexValid_) {
        index_.Clear();
        for (size_t i = 0; i < friends_.size(); ++i)
            index_.Add(CNameIndex::MakeKey(friends_[i].name), int(i));
        indexValid_ = true;
    }
    return index_;
}

void CFriendListPage::SetOnline(const char* name, uint8_t online)
{
    SetOnline(CNameIndex::MakeKey(name), online);
}

void CFriendListPage::SetOnline(const CNameIndex::Key& name, uint8_t online)
{
    const CNameIndex& index = Index();
    for (int i = index.First(name); i >= 0; i = index.Next(i))
        friends_[size_t(i)].online = online;
}

// The server names the friends in the order of its list, which is the order of this one:
// each record is first compared with the entry after the last one it changed, and only a
// record that is not that entry's name (or a name listed twice) is looked up.
void CFriendListPage::Refresh(const ChatListRecord* records, int count)
{
    const CNameIndex& index = Index();
    const bool shared = index.AnyShared();
    // The list does not change size here: its start and length are read once.
    Entry* const entries = friends_.data();
    const size_t size = friends_.size();
    size_t next = 0;
    for (int r = 0; r < count; ++r) {
        const ChatListRecord& record = records[r];
        // Equal bytes are equal names, since the entries are zero-filled after the name.
        if (next < size && std::memcmp(record.name, entries[next].name, sizeof record.name) == 0 &&
            (!shared || index.Unique(int(next)))) {
            entries[next++].online = record.onlineState;
            continue;
        }
        for (int i = index.First(CNameIndex::KeyOfField(record.name)); i >= 0; i = index.Next(i)) {
            entries[size_t(i)].online = record.onlineState;
            next = size_t(i) + 1;
        }
    }
}

void CFriendListPage::Remove(const char* name)
{
    const int first = Index().First(CNameIndex::MakeKey(name));
    if (first < 0)
        return;
    friends_.erase(friends_.begin() + first);
    // The entries behind it moved up one place.
    indexValid_ = false;
}

int CFriendListPage::TakeOpenWhisperFlag()
{
    const int flag = openWhisper;
    openWhisper = 0;
    return flag;
}

void CFriendListPage::RenderRowExtra(CHudCanvas& canvas, int index, int slot, float y, bool selected)
{
    const bool online = friends_[size_t(index)].online == 1;
    const uint32_t colour = selected ? kSelectedColour : online ? kOnColour : kOffColour;
    canvas.DrawTextLine(slot, 152.0f, y, online ? "ON" : "OFF", colour);
}

// The on-line states are asked for every 5 seconds while the page is ticked, an empty
// list included.
void CFriendListPage::TickExtra()
{
    refreshTimer -= host.elapsed ? host.elapsed() : 0.0f;
    if (refreshTimer < 0.0f) {
        refreshTimer = 5.0f;
        Send(kRefreshRequest, nullptr, 0);
    }
}

int CFriendListPage::OnDoubleClick(int x, int y)
{
    const int row = RowAt(x, y);
    if (row == 0 || scroll.position + row - 1 >= EntryCount())
        return 1;
    const int index = SelectedIndex();
    if (index < 0 || friends_[size_t(index)].online != 1)
        return 1;
    char name[sizeof(Entry::name) + 1] = {};
    std::strncpy(name, friends_[size_t(index)].name, sizeof(Entry::name));
    openWhisper = 1;
    if (host.routeWhisper)
        host.routeWhisper(" ", kWhisperColour, name, name);
    return 1;
}
