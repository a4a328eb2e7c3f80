#pragma once
// The friend page of the community window: the friends with their on-line state, the
// add and delete boxes, a double click that opens a whisper window to an on-line friend,
// and, while the page is shown, the on-line states asked for every 5 seconds. The IM
// server's list answers change the list through the list operations. Portable.
#include "handlers/ImChatBodies.h"
#include "windows/community/NameIndex.h"
#include "windows/community/SocialListPage.h"

#include <vector>

class CFriendListPage : public CSocialListPage
{
public:
    static constexpr uint16_t kInsertRequest = 0x8114;
    static constexpr uint16_t kDeleteRequest = 0x8116;
    static constexpr uint16_t kRefreshRequest = 0x8118;
    static constexpr uint32_t kOnColour = 0xDEDEDE;
    static constexpr uint32_t kOffColour = 0x0000DE;
    static constexpr uint32_t kWhisperColour = 0xDC92DC;

    struct Entry {
        char name[20];
        int32_t online;
    };
    static_assert(sizeof(Entry) == 24, "friend entry");

    explicit CFriendListPage(CNodeBase* parent = nullptr);
    ~CFriendListPage() override;

    int EntryCount() const override { return int(friends_.size()); }
    const char* EntryName(int index) const override { return friends_[size_t(index)].name; }
    const std::vector<Entry>& Entries() const { return friends_; }
    // Friend names are the same over their 20 bytes with case.
    bool SameName(const char* a, const char* b) const override;

    // ---- The IM server's answers ----
    // Empties the list (its storage is kept for the next loading answer).
    void Clear();
    void Append(const char* name, uint8_t online);
    void Append(const CNameIndex::Key& name, uint8_t online);
    // Every friend of that name takes the state.
    void SetOnline(const char* name, uint8_t online);
    void SetOnline(const CNameIndex::Key& name, uint8_t online);
    // A refresh answer's records in order, each as SetOnline.
    void Refresh(const ChatListRecord* records, int count);
    // The first friend of that name leaves the list.
    void Remove(const char* name);

    // Read and cleared by the chat window when it makes a whisper window.
    int TakeOpenWhisperFlag();

    float refreshTimer = 5.0f;
    int openWhisper = 0;

protected:
    const char* BackgroundImage() const override { return "frback"; }
    int PageBottom() const override { return 219; }
    int RegisterBoxKind() const override { return 58; }
    const char* RegisterBoxText() const override { return "Please enter the ID that you want to add as a friend."; }
    int DeleteBoxKind() const override { return 59; }
    const char* DeleteBoxFormat() const override { return "Are you sure you want to delete %s?"; }
    uint16_t DeleteRequestType() const override { return kDeleteRequest; }
    void RenderRowExtra(CHudCanvas& canvas, int index, int slot, float y, bool selected) override;
    void TickExtra() override;
    int OnDoubleClick(int x, int y) override;

private:
    // The index of the names, rebuilt after a delete moved entries up.
    const CNameIndex& Index();

    std::vector<Entry> friends_;
    CNameIndex index_;
    bool indexValid_ = true;
};
