#include "tests/support/UnboundHookList.h"

#include <iterator>

namespace
{
// ---- Hooks the client may leave unbound, with the window or component that would bind each ----
// Empty: the client binds every hook, so any "unbound hook" line fails the client tests.
const std::vector<ListedUnboundHook> kAllowedUnbound = {};

}  // namespace

const std::vector<ListedUnboundHook>& ListedUnboundHooks()
{
    static const std::vector<ListedUnboundHook> all = [] {
        return kAllowedUnbound;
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
