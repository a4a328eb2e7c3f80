#pragma once
// The reject page of the community window: the names whose whispers, duel requests and
// formation invitations are refused, with the add and delete boxes. The IM server's list
// answers change the list through the list operations; names compare without case.
// Portable.
#include "windows/community/SocialListPage.h"

#include <array>
#include <vector>

class CRejectListPage : public CSocialListPage
{
public:
    static constexpr uint16_t kInsertRequest = 0x811B;
    static constexpr uint16_t kDeleteRequest = 0x811D;

    using Entry = std::array<char, 20>;

    explicit CRejectListPage(CNodeBase* parent = nullptr);
    ~CRejectListPage() override;

    int EntryCount() const override { return int(rejects.size()); }
    const char* EntryName(int index) const override { return rejects[size_t(index)].data(); }
    // Reject names are the same over their 20 bytes without case.
    bool SameName(const char* a, const char* b) const override;

    void Clear() { rejects.clear(); }
    void Append(const char* name);
    // A name already bounded and zero-filled to 20 bytes.
    void Append(const Entry& name) { rejects.push_back(name); }
    // The first entry of that name, compared without case, leaves the list.
    void Remove(const char* name);
    // Whether the name is on the list (without case).
    bool Contains(const char* name) const;

    std::vector<Entry> rejects;

protected:
    const char* BackgroundImage() const override { return "rjback"; }
    int PageBottom() const override { return 275; }
    int RegisterBoxKind() const override { return 60; }
    const char* RegisterBoxText() const override
    {
        return "Please enter the ID that you want to add to the reject list.";
    }
    int DeleteBoxKind() const override { return 61; }
    const char* DeleteBoxFormat() const override
    {
        return "Are you sure you really want to delete %s from the reject list?";
    }
    uint16_t DeleteRequestType() const override { return kDeleteRequest; }
};
