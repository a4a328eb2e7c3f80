// The city occupation office, the capital sign boards and the brigade war. Bodies count
// from the byte after the 16-bit type.
//
//   0x4905 (none)                 -> 0x4906 (176 bytes) from the occupation file
//                                    (YVEX_STANDIN_OCCUPATION, e.g. data/sample/standin/occupation.csv)
//   0x4908 {float}                -> kept as the tax rate (and its setting time, now)
//   0x4907 {8-byte date-time}     -> kept as the next defence date
//   0x4909 {char[100]}            -> kept as the notice
//   0x490A (none)                 -> 0x490B {i32 collected SPI}; the SPI is 0 afterwards
//   0x4A22 {i32 last number}      -> 0x4A23 {i32 n, n x 80} from the sign-board file
//                                    (YVEX_STANDIN_SIGNBOARD), then 0x4A24 {4, i32 points};
//                                    only for characters on maps 2001 and 2002
//   0x3706 {u32 own brigade}      -> 0x3707 {u32 1, u32 enemy brigade}
//   0x370A (16)                   -> logged only
//
// Occupation rows: "field,value" with the fields brigade, name, leader, tax, defences,
// spi, notice, next (minutes from now to the next defence). Sign-board rows: number,
// expiry (seconds from now), text; a row "points,N" sets the contribution points.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinRowFile.h"
#include "tools/standin/StandinSession.h"

#include "core/services/DateTime.h"
#include "handlers/CityWarBodies.h"
#include "handlers/WarBodies.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kEnemyBrigade = 9302;

struct OccupationState
{
    bool loaded = false;
    MsgFcCitywarGetOccupyinfoOk answer = {};
};

OccupationState& Occupation()
{
    static OccupationState state;
    return state;
}

WireDateTime WireNow(int addSeconds)
{
    CDateTime now = GetLocalDateTime();
    now.AddTime(0, 0, 0, 0, 0, addSeconds);
    WireDateTime out;
    static_assert(sizeof out == sizeof now, "date-time records");
    std::memcpy(&out, &now, sizeof out);
    return out;
}

template <size_t N>
void CopyField(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

MsgFcCitywarGetOccupyinfoOk& OccupationAnswer()
{
    OccupationState& state = Occupation();
    if (state.loaded)
        return state.answer;
    state.loaded = true;
    MsgFcCitywarGetOccupyinfoOk& a = state.answer;
    a.taxSetTime = WireNow(0);
    a.keptTime = WireNow(24 * 3600);
    ReadRowFile(NamedRowFile("YVEX_STANDIN_OCCUPATION"), [&](const std::vector<std::string>& f, const std::string&) {
        if (f.size() < 2)
            return;
        const std::string& key = f[0];
        if (key == "brigade")
            a.brigadeNumber = RowNumber(f[1]);
        else if (key == "name")
            CopyField(a.brigadeName, f[1]);
        else if (key == "leader")
            a.leaderNumber = RowNumber(f[1]);
        else if (key == "tax")
            a.taxRate = float(RowReal(f[1]));
        else if (key == "defences")
            a.defences = int32_t(RowNumber(f[1]));
        else if (key == "spi")
            a.spiNow = int32_t(RowNumber(f[1]));
        else if (key == "notice")
            CopyField(a.notice, f[1]);
        else if (key == "next")
            a.keptTime = WireNow(int(RowNumber(f[1])) * 60);
    });
    return a;
}

void OnGetOccupyInfo(CStandinSession& session, const uint8_t*, int)
{
    const MsgFcCitywarGetOccupyinfoOk& answer = OccupationAnswer();
    session.SendMessage(T_FC_CITYWAR_GET_OCCUPYINFO_OK, &answer, sizeof answer);
}

void OnSetTax(CStandinSession&, const uint8_t* message, int)
{
    MsgFcCitywarGetOccupyinfoOk& answer = OccupationAnswer();
    std::memcpy(&answer.taxRate, message + 2, sizeof answer.taxRate);
    answer.taxSetTime = WireNow(0);
}

void OnSetSettingTime(CStandinSession&, const uint8_t* message, int)
{
    std::memcpy(&OccupationAnswer().keptTime, message + 2, sizeof(WireDateTime));
}

void OnSetBriefing(CStandinSession&, const uint8_t* message, int)
{
    char notice[100];
    std::memcpy(notice, message + 2, sizeof notice);
    notice[sizeof notice - 1] = '\0';
    CopyField(OccupationAnswer().notice, notice);
}

void OnBringTax(CStandinSession& session, const uint8_t*, int)
{
    MsgFcCitywarGetOccupyinfoOk& answer = OccupationAnswer();
    const int32_t brought = answer.spiNow;
    answer.spiNow = 0;
    session.SendMessage(T_FC_CITYWAR_BRING_SUMOFTEX_OK, &brought, sizeof brought);
}

// The map of the session's character, from the stand-in's accounts file.
uint32_t CharacterMap(CStandinSession& session)
{
    const std::string character = session.values()["store-character"];
    const char* named = std::getenv("YVEX_STANDIN_ACCOUNTS");
    uint32_t map = 0;
    ReadRowFile(named != nullptr && *named ? named : "standin/accounts.csv",
                [&](const std::vector<std::string>& f, const std::string&) {
                    if (f.size() > 8 && f[4] == character)
                        map = RowNumber(f[8]);
                });
    return map;
}

void OnSignBoardList(CStandinSession& session, const uint8_t*, int)
{
    const uint32_t map = CharacterMap(session);
    if (map != 2001 && map != 2002)
        return;
    std::vector<SignBoardString> strings;
    int32_t points = -1;
    ReadRowFile(NamedRowFile("YVEX_STANDIN_SIGNBOARD"), [&](const std::vector<std::string>& f, const std::string&) {
        if (f.size() >= 2 && f[0] == "points") {
            points = int32_t(std::strtol(f[1].c_str(), nullptr, 10));
            return;
        }
        if (f.size() < 3)
            return;
        SignBoardString s{};
        s.number = RowNumber(f[0]);
        s.expiry = WireNow(int(RowNumber(f[1])));
        CopyField(s.text, f[2]);
        strings.push_back(s);
    });
    std::vector<uint8_t> body(4);
    const int32_t count = int32_t(strings.size());
    std::memcpy(body.data(), &count, 4);
    for (const SignBoardString& s : strings) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&s);
        body.insert(body.end(), p, p + sizeof s);
    }
    session.SendMessage(T_FC_WAR_REQ_SIGN_BOARD_STRING_LIST_OK, body.data(), int(body.size()));
    if (points >= 0) {
        MsgFcWarUpdateContributionPointOk update{};
        update.points = points;
        session.SendMessage(T_FC_WAR_UPDATE_CONTRIBUTION_POINT_OK, &update, sizeof update);
    }
}

void OnGuildWarInfo(CStandinSession& session, const uint8_t*, int)
{
    const uint32_t answer[2] = {1, kEnemyBrigade};
    session.SendMessage(T_FC_GUILD_GET_WAR_INFO_OK, answer, sizeof answer);
}
}  // namespace

void RegisterOccupationAnswers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkField, T_FC_CITYWAR_GET_OCCUPYINFO, 2, OnGetOccupyInfo));
    registry.Add(FixedRequest(kLinkField, T_FC_CITYWAR_SET_TEX, 2 + 4, OnSetTax));
    registry.Add(FixedRequest(kLinkField, T_FC_CITYWAR_SET_SETTINGTIME, 2 + 8, OnSetSettingTime));
    registry.Add(FixedRequest(kLinkField, T_FC_CITYWAR_SET_BRIEFING, 2 + 100, OnSetBriefing));
    registry.Add(FixedRequest(kLinkField, T_FC_CITYWAR_BRING_SUMOFTEX, 2, OnBringTax));
    registry.Add(FixedRequest(kLinkField, T_FC_WAR_REQ_SIGN_BOARD_STRING_LIST, 2 + 4, OnSignBoardList));
    registry.Add(FixedRequest(kLinkField, T_FC_GUILD_GET_WAR_INFO, 2 + 4, OnGuildWarInfo));
    registry.Add(FixedRequest(kLinkField, MessageType(0x370A), 2 + 16, nullptr));
}
