// Unbound hooks: a report or an empty named hook writes its name once per process,
// through the sink, whatever the threads; the list check names what the list lacks.

#include "tests/support/UnboundHookList.h"
#include "world/Hook.h"
#include "world/UnboundHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks how missing hooks are reported, by putting a sink in place that collects each written
// line and comparing the collection with the expected lines. Reports reach the sink from direct
// calls, from asking or calling an empty named hook, and from several threads at once, so this
// lock guards the collected lines. The record of names already reported belongs to the whole
// process, and the fixture therefore wipes it around each of its tests. The remaining tests use
// only the text and list functions and need no sink.
std::mutex g_lock;
std::vector<std::string> g_lines;

// The sink. It copies the text into a string, so the caller's buffer need not live on, and takes
// the lock because reports may come from several threads.
void TakeLine(const char* line)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_lines.push_back(line);
}

// Returns a copy made under the lock, so a test can compare or sort it without holding up the
// sink.
std::vector<std::string> Lines()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_lines;
}

// A host of named hooks as the screens and the interface root keep them.
struct TestHooks {
    CHook<int(int value)> twice{"TestHooks.twice"};
    CHook<void()> ping{"TestHooks.ping"};
};

// Gives each test an empty report record and an empty collection, whatever ran before it in the
// same process.
class UnboundHooks : public testing::Test {
protected:
    void SetUp() override
    {
        // This must come before the sink is set: a new sink is handed the names reported earlier,
        // so old names would otherwise land in this test's lines.
        ForgetReportedUnboundHooks();
        g_lines.clear();
        SetUnboundHookSink(TakeLine);
    }
    void TearDown() override
    {
        // The sink is removed first, then the names are forgotten, so later tests start without
        // either.
        SetUnboundHookSink(nullptr);
        ForgetReportedUnboundHooks();
    }
};

TEST_F(UnboundHooks, AReportWritesItsLineOnceAndTheListCheckNamesIt)
{
    static const char* const kSet = "SetGameState";
    static const char* const kGet = "GameState";
    ReportUnboundHook(kSet);
    ReportUnboundHook(kSet);
    ReportUnboundHook(kGet);
    // The first name comes again after another one, so remembering only the latest report would
    // not be enough to pass.
    ReportUnboundHook(kSet);

    const std::vector<std::string> expected = {"unbound hook: SetGameState", "unbound hook: GameState"};
    EXPECT_EQ(expected, Lines());
    // The record keeps the bare names in the order of their first report; the prefix belongs to
    // the written line only.
    EXPECT_EQ((std::vector<std::string>{"SetGameState", "GameState"}), ReportedUnboundHooks());

    // Neither is on the client's list.
    const std::vector<std::string> unlisted = UnlistedUnboundHooks(ReportedUnboundHooks());
    EXPECT_EQ((std::vector<std::string>{"SetGameState", "GameState"}), unlisted);
    EXPECT_EQ("unbound hook not on the list: SetGameState, GameState", DescribeUnlistedUnboundHooks(unlisted));
}

TEST_F(UnboundHooks, AnEmptyNamedHookReportsWhenAskedOrCalledAndKeepsItsSkip)
{
    TestHooks hooks;
    // Asked three ways: the caller's skip and default answer stay.
    int calls = 0;
    // Testing an empty hook is itself a report, because a caller that skips the call would
    // otherwise hide the missing binding.
    if (hooks.ping)
        ++calls;
    EXPECT_EQ(-1, hooks.twice ? hooks.twice(4) : -1);
    EXPECT_TRUE(!hooks.twice);
    EXPECT_TRUE(hooks.ping == nullptr);
    EXPECT_EQ(0, calls);
    // A call of an empty hook still throws, as a bare std::function does, after its report.
    EXPECT_THROW(hooks.ping(), std::bad_function_call);

    // Each hook was asked more than once but has one line. The ping hook comes first because it
    // was the first one asked.
    EXPECT_EQ((std::vector<std::string>{"unbound hook: TestHooks.ping", "unbound hook: TestHooks.twice"}), Lines());
}

TEST_F(UnboundHooks, ABoundHookCallsThroughAndReportsNothing)
{
    TestHooks hooks;
    hooks.twice = [](int value) { return 2 * value; };
    std::function<void()> plain = [] {};
    // Assigning a plain std::function replaces only what is called; the hook keeps the name it was
    // built with.
    hooks.ping = plain;
    EXPECT_TRUE(static_cast<bool>(hooks.twice));
    EXPECT_EQ(8, hooks.twice ? hooks.twice(4) : -1);
    EXPECT_TRUE(hooks.ping != nullptr);
    EXPECT_NO_THROW(hooks.ping());
    // Passed on as the std::function it is.
    const std::function<int(int)>& passed = hooks.twice;
    EXPECT_EQ(6, passed(3));
    EXPECT_TRUE(Lines().empty());
}

TEST_F(UnboundHooks, AssigningOneHookToAnotherKeepsEachItsOwnName)
{
    CHook<void()> first{"TestHooks.first"};
    CHook<void()> second{"TestHooks.second"};
    // Being read as the source of an assignment is no report, which is why the second hook's name
    // is missing from the lines at the end.
    first = second;   // both empty: first takes the function only
    EXPECT_STREQ("TestHooks.first", first.Name());
    second = [] {};
    first = second;
    EXPECT_TRUE(first.Bound());
    // Assigning null unbinds the hook, and the next question in a condition then reports it under
    // its own name.
    first = nullptr;
    EXPECT_FALSE(first.Bound());
    EXPECT_FALSE(static_cast<bool>(first));
    // A copied host carries the names with it.
    TestHooks original;
    // Copy construction differs from assignment: the new hook has no name of its own yet, so it
    // takes the original's.
    TestHooks copy = original;
    EXPECT_STREQ("TestHooks.twice", copy.twice.Name());

    EXPECT_EQ((std::vector<std::string>{"unbound hook: TestHooks.first"}), Lines());
}

TEST_F(UnboundHooks, ManyThreadsReportingTheSameHooksWriteEachLineOnce)
{
    static const char* const kShotDown = "OnShotDown";
    TestHooks hooks;
    std::vector<std::thread> threads;
    // The threads share the hooks by reference, so they must all be joined before the hooks go out
    // of scope. Together they make 8 x 500 = 4000 rounds with two possible reports each, of which
    // just two may be written.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                ReportUnboundHook(kShotDown);
                if (hooks.ping)
                    hooks.ping();
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    std::vector<std::string> lines = Lines();
    // Which name is reported first depends on the scheduling of the threads, so the lines are
    // sorted before comparing.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ((std::vector<std::string>{"unbound hook: OnShotDown", "unbound hook: TestHooks.ping"}), lines);
}

TEST_F(UnboundHooks, ASinkSetLateGetsTheNamesReportedBeforeIt)
{
    static const char* const kShake = "CameraShake";
    // Takes away the fixture's sink, so the next report has nowhere to go and can only be
    // remembered.
    SetUnboundHookSink(nullptr);
    ReportUnboundHook(kShake);
    EXPECT_TRUE(Lines().empty());
    // Setting a sink hands over the waiting name at once, without a new report.
    SetUnboundHookSink(TakeLine);
    EXPECT_EQ((std::vector<std::string>{"unbound hook: CameraShake"}), Lines());
    // The handed over name counts as written, so reporting it again adds nothing.
    ReportUnboundHook(kShake);
    EXPECT_EQ(1u, Lines().size());
    // Forgotten names are reported again at their next call, a named hook's too.
    TestHooks hooks;
    EXPECT_FALSE(static_cast<bool>(hooks.ping));
    EXPECT_FALSE(static_cast<bool>(hooks.ping));
    EXPECT_EQ(2u, Lines().size());
    // Clears the record of names, not the collected lines, so the final list holds the two old
    // lines followed by the two new ones. A named hook must not keep a lasting mark of its own, or
    // its second line would be missing.
    ForgetReportedUnboundHooks();
    ReportUnboundHook(kShake);
    EXPECT_FALSE(static_cast<bool>(hooks.ping));
    EXPECT_EQ((std::vector<std::string>{"unbound hook: CameraShake", "unbound hook: TestHooks.ping",
                                        "unbound hook: CameraShake", "unbound hook: TestHooks.ping"}),
              Lines());
}

TEST(UnboundHookLines, TheNameIsReadBackFromATraceLine)
{
    // The prefix counts only at the very start of a line, and a trailing line break is dropped.
    // Any other trace line gives an empty name. An unanswered call keeps its prefix as part of the
    // name, which tells it apart from a hook.
    const struct {
        const char* line;
        const char* name;
    } cases[] = {
        {"unbound hook: OnShotDown", "OnShotDown"},
        {"unbound hook: InterfaceRoot.setPersonView\r\n", "InterfaceRoot.setPersonView"},
        {"keys.ini not loaded: no file", ""},
        {"the unbound hook: OnShotDown", ""},
        {"unanswered call: SetWarpState\n", "unanswered call: SetWarpState"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, UnboundHookName(c.line)) << c.line;
    EXPECT_EQ("unbound hook: AddBox", UnboundHookLine("AddBox"));
    // A name that already carries the prefix for unanswered calls is returned as it is, so name
    // and line convert back and forth without a doubled prefix.
    EXPECT_EQ("unanswered call: SetWarpState", UnboundHookLine("unanswered call: SetWarpState"));
}

TEST_F(UnboundHooks, AnUnansweredCallIsReportedOnceAndFailsTheListCheck)
{
    static const char* const kCall = "SetWarpState";
    ReportUnansweredCall(kCall);
    ReportUnansweredCall(kCall);
    // A hook of the same name is a different report.
    ReportUnboundHook(kCall);
    EXPECT_EQ((std::vector<std::string>{"unanswered call: SetWarpState", "unbound hook: SetWarpState"}), Lines());
    const std::vector<std::string> unlisted = UnlistedUnboundHooks(ReportedUnboundHooks());
    // The prefix stays on in the record, so a list entry with the bare hook name would not cover
    // the unanswered call.
    EXPECT_EQ((std::vector<std::string>{"unanswered call: SetWarpState", "SetWarpState"}), unlisted);
}

TEST(UnboundHookList, TheCheckNamesWhatAListLacksInOrder)
{
    const std::vector<ListedUnboundHook> list = {{"StatusIconSet", "the unit status icons"},
                                                 {"InterfaceRoot.setChatMode", "the chat window"}};
    // The result follows the order of the names asked about, not the order of the list.
    EXPECT_EQ((std::vector<std::string>{"AddBox", "MainInterface.playSound"}),
              UnlistedUnboundHooks({"AddBox", "StatusIconSet", "MainInterface.playSound", "InterfaceRoot.setChatMode"},
                                   list));
    EXPECT_TRUE(UnlistedUnboundHooks({}, list).empty());
    // The client's own list never holds the names of a test's host.
    EXPECT_EQ((std::vector<std::string>{"TestHooks.ping"}), UnlistedUnboundHooks({"TestHooks.ping"}));
}

TEST(UnboundHookList, EveryEntryIsNamedOnceAndSaysWhatItWaitsFor)
{
    std::vector<std::string> names;
    // Each name is looked up among those before it and added afterwards, so an entry never matches
    // itself and the second of two equal names is the one complained about.
    for (const ListedUnboundHook& hook : ListedUnboundHooks()) {
        EXPECT_STRNE("", hook.name);
        EXPECT_STRNE("", hook.waitsFor) << hook.name;
        EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), hook.name)) << hook.name << " twice";
        names.push_back(hook.name);
    }
}

}  // namespace
