#pragma once
// The one list of host hooks the running client may leave unbound, each with the window
// or component it waits for. The tests that run the client fail on any "unbound hook"
// line whose hook is not here (UnboundHookCheck.h). Portable: no Windows header.
#include <string>
#include <vector>

struct ListedUnboundHook {
    const char* name;       // as the report names it ("OnShotDown", "InterfaceRoot.setPersonView")
    const char* waitsFor;   // the window or component that binds it, in words
};

// Both blocks of the list: the hooks later work binds, and those the wiring work now in
// progress binds.
const std::vector<ListedUnboundHook>& ListedUnboundHooks();
// The entry of a name; null when the list does not hold it.
const ListedUnboundHook* FindListedUnboundHook(const std::string& name);
// The names the list (by default the one above) does not hold, in their order.
std::vector<std::string> UnlistedUnboundHooks(const std::vector<std::string>& names);
std::vector<std::string> UnlistedUnboundHooks(const std::vector<std::string>& names,
                                              const std::vector<ListedUnboundHook>& list);
// A failure text naming each of them: "unbound hook not on the list: A, B".
std::string DescribeUnlistedUnboundHooks(const std::vector<std::string>& names);
