/*
 * Collects hook names from one of two sources and, when the check goes, turns those not on the
 * list into a failure of the running test. Two marks say where its view begins: firstLine_ in the
 * shared trace window, firstName_ in this process's report list. Accept moves the mark of its own
 * source, and Reported drops what lies before it.
 */
#include "tests/support/UnboundHookCheck.h"

#include "tests/support/ClientTraceWindow.h"
#include "tests/support/UnboundHookList.h"
#include "world/UnboundHook.h"

#include <gtest/gtest.h>

#include <algorithm>

UnboundHookCheck::UnboundHookCheck(Source source) : source_(source)
{
    if (source_ == Source::ClientTrace) {
        window_ = ClientTraceWindow::Shared();
        if (window_ != nullptr)
            firstLine_ = window_->LineCount();
    } else {
        // A hook an earlier test of this program reported must be reported again here.
        ForgetReportedUnboundHooks();
    }
}

UnboundHookCheck::~UnboundHookCheck()
{
    if (!Ready()) {
        ADD_FAILURE() << "the debug-trace window for the client's unbound-hook lines could not be made";
        return;
    }
    const std::vector<std::string> unlisted = Unlisted();
    if (!unlisted.empty())
        ADD_FAILURE() << DescribeUnlistedUnboundHooks(unlisted);
}

bool UnboundHookCheck::Ready() const
{
    return source_ == Source::ThisProcess || window_ != nullptr;
}

std::vector<std::string> UnboundHookCheck::Reported() const
{
    std::vector<std::string> names;
    if (source_ == Source::ThisProcess) {
        names = ReportedUnboundHooks();
    } else if (window_ != nullptr) {
        for (const std::string& line : window_->LinesFrom(firstLine_)) {
            const std::string name = UnboundHookName(line);
            // Lines that give no name are skipped, and a repeated name keeps its first place.
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    }
    // With two names and a mark of 2 nothing is new; a mark beyond a shortened list must not reach
    // the iterator sum.
    if (firstName_ >= names.size())
        return {};
    return std::vector<std::string>(names.begin() + firstName_, names.end());
}

std::vector<std::string> UnboundHookCheck::Unlisted() const
{
    return UnlistedUnboundHooks(Reported());
}

void UnboundHookCheck::Accept()
{
    if (source_ == Source::ThisProcess)
        firstName_ = ReportedUnboundHooks().size();
    else if (window_ != nullptr)
        firstLine_ = window_->LineCount();
}
