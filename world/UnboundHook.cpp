#include "world/UnboundHook.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

namespace
{
constexpr char kPrefix[] = "unbound hook: ";
constexpr char kCallPrefix[] = "unanswered call: ";

struct Reports {
    std::mutex lock;
    UnboundHookSink sink = nullptr;
    // The names' texts already seen, and the addresses they were passed at: a default
    // that runs every frame costs a lookup of its address, without a copy of its name.
    std::unordered_set<std::string> seen;
    std::unordered_set<const void*> seenAt;
    std::unordered_set<const void*> callsSeenAt;
    std::vector<std::string> order;
};

std::atomic<unsigned> g_generation{0};

// Made once and never destroyed: a default may still run in a destructor of a static
// object after this file's statics would have gone.
Reports& State()
{
    static Reports* reports = new Reports;
    return *reports;
}
}  // namespace

void SetUnboundHookSink(UnboundHookSink sink)
{
    Reports& state = State();
    std::vector<std::string> earlier;
    {
        std::lock_guard<std::mutex> hold(state.lock);
        state.sink = sink;
        earlier = state.order;
    }
    // Outside the lock: the sink may block (the debug trace waits for its window), and a
    // report from another thread must not wait for it.
    if (sink != nullptr)
        for (const std::string& name : earlier)
            sink(UnboundHookLine(name).c_str());
}

namespace
{
// Files a report once per name: `entry` is the name as the reported list holds it.
void File(const char* name, std::unordered_set<const void*> Reports::*seenAt, const std::string& entry)
{
    Reports& state = State();
    UnboundHookSink sink = nullptr;
    {
        std::lock_guard<std::mutex> hold(state.lock);
        if (!(state.*seenAt).insert(name).second)
            return;
        // The same text may come from another address (one per translation unit).
        if (!state.seen.insert(entry).second)
            return;
        state.order.push_back(entry);
        sink = state.sink;
    }
    if (sink != nullptr)
        sink(UnboundHookLine(entry).c_str());
}
}  // namespace

void ReportUnboundHook(const char* name)
{
    File(name, &Reports::seenAt, name);
}

void ReportUnansweredCall(const char* name)
{
    File(name, &Reports::callsSeenAt, std::string(kCallPrefix) + name);
}

std::vector<std::string> ReportedUnboundHooks()
{
    Reports& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.order;
}

void ForgetReportedUnboundHooks()
{
    Reports& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.seen.clear();
    state.seenAt.clear();
    state.callsSeenAt.clear();
    state.order.clear();
    g_generation.fetch_add(1);
}

unsigned UnboundHookGeneration()
{
    return g_generation.load(std::memory_order_relaxed);
}

std::string UnboundHookLine(const std::string& name)
{
    // An unanswered call's entry is already its whole line.
    if (name.compare(0, sizeof kCallPrefix - 1, kCallPrefix) == 0)
        return name;
    return kPrefix + name;
}

std::string UnboundHookName(const std::string& line)
{
    std::string name;
    if (line.compare(0, sizeof kPrefix - 1, kPrefix) == 0)
        name = line.substr(sizeof kPrefix - 1);
    else if (line.compare(0, sizeof kCallPrefix - 1, kCallPrefix) == 0)
        name = line;
    else
        return "";
    // A trace line may carry its line end.
    while (!name.empty() && (name.back() == '\r' || name.back() == '\n' || name.back() == ' '))
        name.pop_back();
    return name;
}
