#pragma once
// The one list of host hooks the running client may leave unbound, each with the window
// or component that would bind it. The tests that run the client fail on any "unbound
// hook" line whose hook is not here (UnboundHookCheck.h). Portable: no Windows header.
#include <string>
#include <vector>

struct ListedUnboundHook {
    const char* name;       // as the report names it ("OnShotDown", "InterfaceRoot.setPersonView")
    const char* waitsFor;   // the window or component that would bind it, in words
};

// The whole list (empty: the client binds every hook).
const std::vector<ListedUnboundHook>& ListedUnboundHooks();
// The entry of a name; null when the list does not hold it.
const ListedUnboundHook* FindListedUnboundHook(const std::string& name);
// The names the list (by default the one above) does not hold, in their order.
std::vector<std::string> UnlistedUnboundHooks(const std::vector<std::string>& names);
std::vector<std::string> UnlistedUnboundHooks(const std::vector<std::string>& names,
                                              const std::vector<ListedUnboundHook>& list);
// A failure text naming each of them: "unbound hook not on the list: A, B".
std::string DescribeUnlistedUnboundHooks(const std::vector<std::string>& names);
