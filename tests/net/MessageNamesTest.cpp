// Names of message types and error codes.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "net/ErrorCodes.h"
#include "net/MessageLengthTable.h"
#include "net/MessageTypes.h"

namespace {

// The type is 32 bits wide so that rows can carry high bits the lookup has to ignore. A null name
// marks a type for which the fallback text is expected.
struct TypeCase
{
    uint32_t type;
    const char* name;
};

const TypeCase kTypeCases[] = {
    { 0xFE00, "T_ERROR" },
    { 0x3B00, "T_FC_MOVE" },
    { 0x4006, "T_FC_SHOP_BUY_ITEM_OK" },
    { 0x4005, "T_FC_SHOP_BUY_ITEM" },
    { 0x0001, "T_PC_DEFAULT_UPDATE_LAUNCHER_VERSION" },
    { 0x0002, "T_PC_DEFAULT_UPDATE_LAUNCHER_UPDATE_INFO" },
    { 0x0003, "T_PC_DEFAULT_UPDATE_LAUNCHER_VERSION_OK" },
    { 0x0010, "T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_VERSION" },
    { 0x0011, "T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_UPDATE_INFO" },
    { 0x10F0, "T_PC_CONNECT_LOGIN_BLOCKED" },
    { 0x1204, "T_FC_CONNECT_LOGIN" },
    { 0x1603, "T_IC_CONNECT_ALIVE" },
    { 0x3267, "T_FC_CHARACTER_USE_BONUSSTAT_OK" },
    { 0x3500, "T_FC_CLIENT_REPORT" },
    { 0x4301, "T_FC_STRING_128" },
    { 0x4B2C, "T_FC_BAZAAR_BUY_SELL_ITEM_OK" },
    { 0x5300, "T_FI_EVENT_NOTIFY_WARP" },
    { 0x7101, "T_FP_MONITOR_SET_TRELM_EVENT_TYPE" },
    { 0x8103, "T_IC_CHAT_PTOP" },
    { 0x8401, "T_IC_STRING_128" },
    { 0x901E, "T_FL_LOG_PvEWIN" },
    { 0xA024, "T_PM_RELOAD_VERSION_INFO_DONE" },
    { 0xA31D, "T_FM_SET_CHANNEL_STATE_OK" },
    { 0xB211, 0 },
    { 0xC301, "T_NPC_DB" },
    { 0xE000, "T_TIMER" },
    { 0xE100, "T_DB" },
    { 0xFF00, "T_NA" },
    // No name: zero, a gap inside a family, a type the client uses without a name, and
    // only the low 16 bits of the argument count.
    { 0x0000, 0 },
    { 0x3708, 0 },
    { 0xD001, 0 },
    { 0x1FE00, "T_ERROR" },
    { 0xFFFF3B00u, "T_FC_MOVE" },
};

TEST(MessageTypeNames, KnownAndUnknownTypes)
{
    for (const TypeCase& c : kTypeCases) {
        // Adds the type in hex to a failure message, since the rows share one assertion.
        SCOPED_TRACE(testing::Message() << "0x" << std::hex << c.type);
        // An unnamed type yields a fixed text, not null, so the null in the table is translated
        // before the comparison.
        EXPECT_STREQ(c.name ? c.name : "NO SUCH MESSAGE TYPE", GetMessageTypeString(c.type));
    }
    // Checks the constants themselves, which the table above does not do because it spells its
    // types as plain numbers.
    EXPECT_EQ(0x4006, T_FC_SHOP_BUY_ITEM_OK);
    EXPECT_EQ(0x8132, T_IC_CHAT_INFLUENCE_ALL);
    EXPECT_EQ(0x0010, T_PC_DEFAULT_NEW_UPDATE_LAUNCHER_VERSION);
}

TEST(MessageTypeNames, EveryNameIsUniqueAndFindsItsType)
{
    // Adding or removing a name means changing this number too.
    EXPECT_EQ(946, GetMessageTypeNameCount());
    std::set<std::string> names;
    for (int i = 0; i < GetMessageTypeNameCount(); ++i) {
        const MessageType type = GetMessageTypeByIndex(i);
        const char* name = GetMessageTypeString(type);
        // The prefix check also catches the fallback text, which begins with "NO", so an indexed
        // type without a name stops the test here.
        ASSERT_EQ(0, std::strncmp(name, "T_", 2)) << name;
        EXPECT_TRUE(names.insert(name).second) << name;
        // Starts from zero on each pass, so a lookup that leaves the output unset cannot pass with
        // the previous type.
        MessageType found = 0;
        ASSERT_TRUE(FindMessageTypeByName(name, &found)) << name;
        EXPECT_EQ(type, found) << name;
        if (i > 0) {
            // Strictly less: the index order is ascending by type and holds no type twice.
            EXPECT_LT(GetMessageTypeByIndex(i - 1), type);
        }
    }
    MessageType found = 0;
    EXPECT_FALSE(FindMessageTypeByName("T_FC_NOTHING", &found));
    EXPECT_FALSE(FindMessageTypeByName(nullptr, &found));
}

TEST(MessageTypeNames, EveryReceivedTypeIsNamedExceptTheSixteen)
{
    // The two sets hold 6 and 10 types, the sixteen of the test's name. They are compared for
    // equality, so the test fails both when a received type loses its name and when one of these
    // gains one.
    const std::set<uint16_t> unnamedField = { 0x3916, 0x4210, 0x4211, 0x4213, 0x4302, 0x4303 };
    const std::set<uint16_t> unnamedIm = { 0x8402, 0x8403, 0xD001, 0xD010, 0xD011,
                                           0xD012, 0xD081, 0xD084, 0xD085, 0xD0FF };
    struct Link { const CMessageLengthTable* table; const std::set<uint16_t>* unnamed; };
    for (const Link& link : { Link{ &CMessageLengthTable::Field(), &unnamedField },
                              Link{ &CMessageLengthTable::Im(), &unnamedIm } }) {
        std::set<uint16_t> seen;
        for (const MessageLengthRule& rule : *link.table) {
            // Missing names are recognised by the fallback text, so changing that text in the
            // lookup means changing it here as well.
            if (std::strcmp(GetMessageTypeString(rule.type), "NO SUCH MESSAGE TYPE") == 0)
                seen.insert(rule.type);
        }
        EXPECT_EQ(*link.unnamed, seen);
    }
}

// Unlike the type table, the rows for unknown codes spell out the fallback text, so the name is
// not null in this table.
struct ErrorCase
{
    uint32_t code;
    const char* name;
};

// Names must match character for character, including their unusual spellings. The last row shows
// that just the low 16 bits count: 0x12408 gives the name of 0x2408.
const ErrorCase kErrorCases[] = {
    { 0x0000, "ERR_NO_ERROR" },
    { 0x2000, "ERR_COMMON_UNKNOWN_ERROR" },
    { 0x200A, "ERR_COMMON_BAD_NETWORK" },
    { 0x2100, "ERR_DB_ACCOUNT_ALREAY_EXISTS" },
    { 0x2408, "ERR_PROTOCOL_INVALID_SEQUENCE_NUMBER" },
    { 0x2458, "ERR_PROTOCOL_NOT_ENOUGH_MONEY" },
    { 0x24B6, "ERR_PROTOCOL_NOT_ALLOWED_ATTACK" },
    { 0x265C, "ERR_PROTOCOL_REQ_PARTYMEMBERS_SOMEONE_NOT_COMPLETION" },
    { 0x2783, "ERR_PROTOCOL_NO_SUCH_ITEM_INFO" },
    { 0x2805, "ERR_CHAT_CHAT_BLOCKED" },
    { 0x2911, "ERR_COUNTDOWN_NOT_ENOUGH_TIME" },
    { 0x2A05, "ERR_CITYWAR_SETOCCUPYINFO_INVALID_WARTIME" },
    { 0x3000, "ERR_CASH_kvQueryMall_ERROR" },
    { 0x401E, "ERR_INVALID_EXCUTE_PARAMETER_COUNT" },
    { 0x4102, "ERR_USING_SHOP" },
    { 0x5000, "ERR_CANNOT_CONNECT_INTERNET" },
    { 0x5009, "ERR_FUNC_HttpQueryInfo" },
    { 0xF003, "ERR_CASH_PREMIUM_CARD_NOT_YET_BUY_STATE" },
    { 0x240B, "UNKNOWN_ERROR" },
    { 0x2102, "UNKNOWN_ERROR" },
    { 0xFFFF, "UNKNOWN_ERROR" },
    { 0x12408, "ERR_PROTOCOL_INVALID_SEQUENCE_NUMBER" },
};

TEST(ErrorNames, KnownAndUnknownCodes)
{
    for (const ErrorCase& c : kErrorCases) {
        SCOPED_TRACE(testing::Message() << "0x" << std::hex << c.code);
        EXPECT_STREQ(c.name, GetErrorString(c.code));
    }
    EXPECT_EQ(0x2458, ERR_PROTOCOL_NOT_ENOUGH_MONEY);
    // The same 22 bytes are the fixed part of type 0xFE00 in the length tables, before the error's
    // text.
    EXPECT_EQ(22, kErrorMessageFixedLength);
}

TEST(ErrorNames, EveryCodeHasAnErrName)
{
    EXPECT_EQ(308, GetErrorNameCount());
    std::set<std::string> names;
    for (int i = 0; i < GetErrorNameCount(); ++i) {
        const char* name = GetErrorString(GetErrorCodeByIndex(i));
        // The prefix also rules out "UNKNOWN_ERROR", so each indexed code must have a name of its
        // own. EXPECT lets the loop run on and report further bad names in the same run.
        EXPECT_EQ(0, std::strncmp(name, "ERR_", 4)) << name;
        EXPECT_TRUE(names.insert(name).second) << name;
    }
}

}  // namespace
