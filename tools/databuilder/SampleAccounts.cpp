// The stand-in server's accounts: standin/accounts.csv, checked row by row and written
// without its comment lines, from data/sample/standin/accounts.csv.
#include "tools/databuilder/SampleRegistry.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kColumns = 16;

bool CheckRow(const SampleContext& ctx, const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, ','))
        fields.push_back(field);
    // A 17th column, when present, is the character mode (1: the character walks).
    if (fields.size() != kColumns && fields.size() != kColumns + 1)
        return ctx.Fail("accounts.csv: a row needs 16 columns (17 with the character mode): " + line);
    // Names and texts fit their 20-byte fields with a terminator.
    for (size_t i : {size_t(0), size_t(1), size_t(5)})
        if (fields[i].empty() || fields[i].size() > 19)
            return ctx.Fail("accounts.csv: a name of 1 to 19 characters is needed: " + line);
    for (size_t i = 2; i < fields.size(); ++i) {
        if (i == 5)
            continue;
        if (fields[i].empty() || fields[i].find_first_not_of("0123456789") != std::string::npos)
            return ctx.Fail("accounts.csv: column " + std::to_string(i + 1) + " is not a number: " + line);
    }
    return true;
}

bool WriteAccounts(const SampleContext& ctx)
{
    std::string text;
    if (!ctx.ReadSource("data/sample/standin/accounts.csv", &text))
        return false;
    std::string out;
    std::stringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (!CheckRow(ctx, line))
            return false;
        out += line + "\n";
    }
    return ctx.WriteFile("standin/accounts.csv", out.data(), out.size());
}

} // namespace

YVEX_SAMPLE_WRITER(StandinAccounts, 110, WriteAccounts);
