// A bounded, seeded mutation run over the command-line fuzz entry point: valid command
// lines with characters replaced, blanks removed or doubled, fields stretched and cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{
// A xorshift generator: the same seed gives the same run, so a failure can be repeated. The state
// must not be zero, or it would stay zero for good.
struct Random
{
    uint64_t state;
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state);
    }
    // Returns 0 to n - 1, and 0 for n = 0 instead of dividing by zero.
    uint32_t Below(uint32_t n) { return n != 0 ? Next() % n : 0; }
};

std::string Mutate(std::string text, Random* r)
{
    static const char kBytes[] = {' ', '\t', '-', '+', '0', '9', 'x', '.', '\0', '\xff', '\n'};
    const int steps = 1 + static_cast<int>(r->Below(4));
    // An erase or a cut can leave nothing, and then no position is left to change, so the loop
    // ends early.
    for (int i = 0; i < steps && !text.empty(); ++i)
    {
        const size_t at = r->Below(static_cast<uint32_t>(text.size()));
        switch (r->Below(4))
        {
        case 0: text[at] = kBytes[r->Below(sizeof kBytes)]; break;
        case 1: text.insert(at, std::string(1 + r->Below(24), static_cast<char>('a' + r->Below(26)))); break;
        // erase stops at the end of the text, so a count that reaches past it is harmless.
        case 2: text.erase(at, 1 + r->Below(6)); break;
        case 3: text.resize(at); break;
        }
    }
    return text;
}
}  // namespace

TEST(CommandLineFuzz, MutatedCommandLinesNeverWritePastAField)
{
    const std::string seeds[] = {
        "127.0.0.1 6003 127.0.0.1 6004 pilot sample 0 800 600 1",
        "255.255.255.255 65535 255.255.255.255 65535 nineteen-characters nineteen-characters -2147483648 2147483647 1 2",
        "1.1.1.1 1 2.2.2.2 2 a b 3 800 600 0 extra1 extra2 extra3 extra4 extra5",
    };
    // One generator runs on through all seeds, so each seed meets different mutations.
    Random r{0x9E3779B97F4A7C15ull};
    for (const std::string& seed : seeds)
    {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
        for (int i = 0; i < 4000; ++i)
        {
            // Each mutation starts again from the valid seed; chained ones would soon wear the
            // text down to nothing.
            const std::string text = Mutate(seed, &r);
            // A broken rule aborts the process inside the entry point, which otherwise returns 0.
            ASSERT_EQ(0, LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        }
    }
}
