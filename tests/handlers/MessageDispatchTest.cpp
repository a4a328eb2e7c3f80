// The dispatch's route of the unit world's messages: every type the tables give the unit
// world reaches IHandlerHost::HandleUnitMessage once, with its type and its body (none for
// a type whose handler takes none), and no other type of either link gets there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handlers/DispatchTables.h"
#include "handlers/MessageDispatch.h"
#include "tests/handlers/FakeHandlerHost.h"

namespace
{
struct UnitCall
{
    uint16_t type;
    bool hasBody;
    std::vector<uint8_t> body;
};

// The test host with a unit world that notes what reaches it.
class CUnitWorldHost : public CFakeHandlerHost
{
public:
    bool HandleUnitMessage(uint16_t type, const uint8_t* body, int length) override
    {
        calls.push_back({type, body != nullptr, body != nullptr ? std::vector<uint8_t>(body, body + length)
                                                                : std::vector<uint8_t>(size_t(length), 0)});
        return true;
    }
    std::vector<UnitCall> calls;
};

const std::vector<uint8_t> kBody = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};

std::string Hex16(uint16_t type)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", type);
    return text;
}

// Every type of one table dispatched on its link with the same six-byte body, in table
// order; the unit world's calls come back, and what each type should have given.
template <typename Send>
void DispatchWholeTable(const DispatchEntry* table, size_t count, Send send, std::vector<UnitCall>* expected)
{
    for (size_t i = 0; i < count; ++i) {
        send(MakeMessage(table[i].type, kBody.data(), kBody.size()));
        if (table[i].kind == kDispatchUnits)
            expected->push_back({table[i].type, table[i].noBody == 0,
                                 table[i].noBody == 0 ? kBody : std::vector<uint8_t>()});
    }
}

void ExpectSameCalls(const std::vector<UnitCall>& calls, const std::vector<UnitCall>& expected)
{
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE("type " + Hex16(expected[i].type));
        EXPECT_EQ(Hex16(calls[i].type), Hex16(expected[i].type));
        EXPECT_EQ(calls[i].hasBody, expected[i].hasBody);
        EXPECT_EQ(calls[i].body, expected[i].body);
    }
}
}  // namespace

TEST(MessageDispatch, TheUnitWorldsTypesReachItWithTheirBodies)
{
    size_t count = 0;
    const DispatchEntry* table = FieldDispatchTable(&count);
    std::vector<UnitCall> expected;
    CUnitWorldHost host;
    DispatchWholeTable(table, count, [&](const std::vector<uint8_t>& m) { DispatchField(host, m); }, &expected);
    ExpectSameCalls(host.calls, expected);
    // The answers the client's info cache waits for are among them, body and all, and the
    // reload order comes without its bytes.
    bool infoAnswer = false, reload = false;
    for (const UnitCall& call : host.calls) {
        infoAnswer = infoAnswer || (call.type == 0x3805 && call.body == kBody);
        reload = reload || (call.type == 0x3912 && !call.hasBody && call.body.empty());
    }
    EXPECT_TRUE(infoAnswer);
    EXPECT_TRUE(reload);
}

TEST(MessageDispatch, TheImLinksTypesAndUnknownTypesDoNotReachTheUnitWorld)
{
    size_t count = 0;
    const DispatchEntry* table = ImDispatchTable(&count);
    std::vector<UnitCall> expected;
    CUnitWorldHost host;
    DispatchWholeTable(table, count, [&](const std::vector<uint8_t>& m) { DispatchIm(host, m); }, &expected);
    ExpectSameCalls(host.calls, expected);
    // A unit-world type number arriving on the IM link is unknown there.
    DispatchIm(host, MakeMessage(0x3A01, kBody.data(), kBody.size()));
    // A type neither table knows ends the game on the field link, and reaches no handler.
    DispatchField(host, MakeMessage(0x3AFF, kBody.data(), kBody.size()));
    ExpectSameCalls(host.calls, expected);
    EXPECT_NE(host.fatalText.find("TYPE[0x3aff]"), std::string::npos) << host.fatalText;
}
