#include "tests/support/UnboundHookList.h"

#include <iterator>

namespace
{
// ---- Hooks that later work binds, with the window or component each waits for ----
// Empty: every hook of the client is bound. A hook whose binding waits for later work is
// listed here with what it waits for.
const std::vector<ListedUnboundHook> kLaterWork = {};

}  // namespace

const std::vector<ListedUnboundHook>& ListedUnboundHooks()
{
    static const std::vector<ListedUnboundHook> all = [] {
        return kLaterWork;
    }();
    return all;
}

namespace
{
const ListedUnboundHook* Find(const std::string& name, const std::vector<ListedUnboundHook>& list)
{
    for (const ListedUnboundHook& hook : list)
        if (name == hook.name)
            return &hook;
    return nullptr;
}
}  // namespace

const ListedUnboundHook* FindListedUnboundHook(const std::string& name)
{
    return Find(name, ListedUnboundHooks());
}

std::vector<std::string> UnlistedUnboundHooks(const std::vector<std::string>& names)
{
    return UnlistedUnboundHooks(names, ListedUnboundHooks());
}

std::vector<std::string> UnlistedUnboundHooks(const std::vector<std::string>& names,
                                              const std::vector<ListedUnboundHook>& list)
{
    std::vector<std::string> unlisted;
    for (const std::string& name : names)
        if (Find(name, list) == nullptr)
            unlisted.push_back(name);
    return unlisted;
}

std::string DescribeUnlistedUnboundHooks(const std::vector<std::string>& names)
{
    std::string text = "unbound hook not on the list: ";
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : ", ") + names[i];
    return text;
}
