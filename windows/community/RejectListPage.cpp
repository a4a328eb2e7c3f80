#include "windows/community/RejectListPage.h"

#include <cctype>
#include <cstring>

CRejectListPage::CRejectListPage(CNodeBase* parent) : CSocialListPage("CRejectListPage", parent)
{
    textSlotOffset = 2 * kRows;
}

CRejectListPage::~CRejectListPage() = default;

bool CRejectListPage::SameName(const char* a, const char* b) const
{
    for (size_t i = 0; i < std::tuple_size<Entry>::value; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
    return true;
}

void CRejectListPage::Append(const char* name)
{
    // An entry is the 20-byte name field, compared and copied over its 20 bytes: a longer
    // name is cut, and one of 20 bytes fills it without a zero.
    Entry entry = {};
    std::memcpy(entry.data(), name, strnlen(name, entry.size()));
    rejects.push_back(entry);
}

void CRejectListPage::Remove(const char* name)
{
    for (auto it = rejects.begin(); it != rejects.end(); ++it)
        if (SameName(it->data(), name)) {
            rejects.erase(it);
            return;
        }
}

bool CRejectListPage::Contains(const char* name) const
{
    if (name == nullptr)
        return false;
    for (const Entry& entry : rejects)
        if (SameName(entry.data(), name))
            return true;
    return false;
}
