// The box answers' calls and facts as the client's windows chain them onto the interface
// root: the last window bound is asked first and a call it takes goes no further; facts
// are filled in binding order, so a later window's part stands over an earlier one's; a
// call nobody takes ends at the chain's start and names itself as unanswered.
#include "interface/InterfaceRoot.h"
#include "world/UnboundHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool Reported(const char* name)
{
    const std::vector<std::string> names = ReportedUnboundHooks();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TEST(AnswerChain, TheLastBoundWindowTakesItsCallsFirstAndTheRestGoOn)
{
    CInterfaceRoot root;
    std::vector<std::string> taken;
    root.ChainAnswerCall([&](const AnswerCallRecord& call) {
        if (call.call != AnswerCall::MissionStart && call.call != AnswerCall::ToggleStop)
            return false;
        taken.push_back("first");
        return true;
    });
    root.ChainAnswerCall([&](const AnswerCallRecord& call) {
        if (call.call != AnswerCall::ToggleStop)
            return false;
        taken.push_back("second:" + std::to_string(call.a));
        return true;
    });

    const struct {
        AnswerCall call;
        std::vector<std::string> taken;
    } cases[] = {
        {AnswerCall::ToggleStop, {"second:7"}},       // both take it: only the later binding runs
        {AnswerCall::MissionStart, {"first"}},         // passed on by the later binding
        {AnswerCall::MusicRescan, {}},                 // nobody's: ends at the chain's start
    };
    ForgetReportedUnboundHooks();
    for (const auto& c : cases) {
        taken.clear();
        AnswerCallRecord record{c.call, 0, 0, {}};
        record.a = 7;
        root.performAnswerCall(record);
        EXPECT_EQ(taken, c.taken) << int(c.call);
    }
    EXPECT_FALSE(Reported(root.performAnswerCall.Name()));
    EXPECT_TRUE(Reported("unanswered call: MusicRescan"));
    EXPECT_FALSE(Reported("unanswered call: ToggleStop"));
    EXPECT_FALSE(Reported("unanswered call: MissionStart"));
}

TEST(AnswerChain, FactsFillInBindingOrderOverWhatTheRootBoundFirst)
{
    CInterfaceRoot root;
    root.fillAnswerFacts = [](AnswerFacts& facts) {
        facts.ownName = "Pilot";
        facts.brigadeRank = 1;
    };
    root.ChainAnswerFacts([](AnswerFacts& facts) {
        facts.brigadeRank = 3;
        facts.duelMode = facts.brigadeRank;
    });
    root.ChainAnswerFacts([](AnswerFacts& facts) { facts.leaveIsExit = facts.duelMode == 3 ? 1 : 0; });

    AnswerFacts facts;
    root.fillAnswerFacts(facts);
    EXPECT_EQ(facts.ownName, "Pilot");
    EXPECT_EQ(facts.brigadeRank, 3);
    EXPECT_EQ(facts.duelMode, 3);
    EXPECT_EQ(facts.leaveIsExit, 1);
}

TEST(AnswerChain, FactsChainedOntoNothingReportNoUnboundHook)
{
    CInterfaceRoot root;
    root.ChainAnswerFacts([](AnswerFacts& facts) { facts.leaveIsExit = 1; });
    ForgetReportedUnboundHooks();
    AnswerFacts facts;
    root.fillAnswerFacts(facts);
    EXPECT_EQ(facts.leaveIsExit, 1);
    EXPECT_FALSE(Reported(root.fillAnswerFacts.Name()));
}
