#include "windows/community/FriendListPage.h"

#include "interface/HudCanvas.h"

#include <cstring>

CFriendListPage::CFriendListPage(CNodeBase* parent) : CSocialListPage("CFriendListPage", parent) {}

CFriendListPage::~CFriendListPage() = default;

bool CFriendListPage::SameName(const char* a, const char* b) const
{
    return std::strncmp(a, b, sizeof(Entry::name)) == 0;
}

void CFriendListPage::Append(const char* name, uint8_t online)
{
    Entry entry = {};
    std::strncpy(entry.name, name, sizeof entry.name);
    entry.online = online;
    friends.push_back(entry);
}

void CFriendListPage::SetOnline(const char* name, uint8_t online)
{
    char key[sizeof(Entry::name)] = {};
    std::strncpy(key, name, sizeof key);
    for (Entry& entry : friends)
        if (std::memcmp(entry.name, key, sizeof key) == 0)
            entry.online = online;
}

void CFriendListPage::Remove(const char* name)
{
    char key[sizeof(Entry::name)] = {};
    std::strncpy(key, name, sizeof key);
    for (auto it = friends.begin(); it != friends.end(); ++it)
        if (std::memcmp(it->name, key, sizeof key) == 0) {
            friends.erase(it);
            return;
        }
}

int CFriendListPage::TakeOpenWhisperFlag()
{
    const int flag = openWhisper;
    openWhisper = 0;
    return flag;
}

void CFriendListPage::RenderRowExtra(CHudCanvas& canvas, int index, int slot, float y, bool selected)
{
    const bool online = friends[size_t(index)].online == 1;
    const uint32_t colour = selected ? kSelectedColour : online ? kOnColour : kOffColour;
    canvas.DrawTextLine(slot, 152.0f, y, online ? "ON" : "OFF", colour);
}

// The on-line states are asked for every 5 seconds while the page is ticked, an empty
// list included.
void CFriendListPage::TickExtra()
{
    refreshTimer -= host.elapsed.Bound() ? host.elapsed() : 0.0f;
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
    if (index < 0 || friends[size_t(index)].online != 1)
        return 1;
    char name[sizeof(Entry::name) + 1] = {};
    std::strncpy(name, friends[size_t(index)].name, sizeof(Entry::name));
    openWhisper = 1;
    if (host.routeWhisper.Bound())
        host.routeWhisper(" ", kWhisperColour, name, name);
    return 1;
}
