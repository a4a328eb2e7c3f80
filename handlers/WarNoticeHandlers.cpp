// The nations' war notices as chat lines, the war bonus, and the city sign boards' strings
// and contribution points. A notice whose map or monster the game data does not know
// prints nothing; the sign-board messages pass through the banned-word filter first.
#include "handlers/BodyReader.h"
#include "handlers/HandlerHost.h"
#include "handlers/ServerHandlers.h"
#include "handlers/WarBodies.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kNoticeColour = 0xFFFF;
constexpr uint32_t kPointColour = 0xFF00FF;
constexpr uint8_t kGeneralArmy = 0x01;
// Only printed in the notices; the sign board's total is set separately, by
// OnWarUpdateContributionPointOk.
constexpr int kPointBonus = 500;
constexpr int kMusicTakeOff = 18;
constexpr int kMusicAppears = 19;
constexpr const char* kKestrima = "Kestrima";
constexpr const char* kHalvoren = "Halvoren";

// Without an own record the influence is 0, which matches no mask: OwnSide is then false for every
// nation byte and no war bonus is shown.
uint8_t OwnInfluence(IHandlerHost& host)
{
    const CharacterRecord* own = host.OwnRecord();
    return own != nullptr ? own->influence : 0;
}

// Both ends count. The 0 that StrategicPoint stores for an unknown monster falls outside, so such
// a monster is never taken for a war monster.
bool IsWarMonster(uint8_t nation)
{
    return nation >= 10 && nation <= 19;
}

// Whether a war monster of that nation byte fights on the own side: even bytes are the
// first nation's (influence bits 0x01 and 0x02), odd ones the second's (0x01 and 0x04).
bool OwnSide(uint8_t influence, uint8_t nation)
{
    // Influence 0x02 with nation 10 gives 0x02 & 0x03 = 2 and even, so true; with nation 11, 0x02
    // & 0x05 = 0, so false. Influence 0x01 passes both masks and has every nation byte on its
    // side.
    const bool even = nation % 2 == 0;
    return ((influence & 0x03) != 0 && even) || ((influence & 0x05) != 0 && !even);
}

// The nation a map belongs to by its home city; null for a map of neither.
const char* NationOfHomeCity(uint16_t homeCity)
{
    if (homeCity >= 1000 && homeCity <= 1999)
        return kKestrima;
    if (homeCity >= 2000 && homeCity <= 2999)
        return kHalvoren;
    return nullptr;
}

void Print(IHandlerHost& host, const char* text, uint32_t colour)
{
    host.AddMessage(text, colour, 0);
}

// The sign-board messages are skipped without a manager and for the general army.
bool SignBoardsApply(IHandlerHost& host)
{
    // A missing own record counts as influence 0, so it does not block the messages; only the
    // missing manager or bit 0x01 does.
    return host.HasSignBoardManager() && (OwnInfluence(host) & kGeneralArmy) == 0;
}

// Takes the record by value, so terminating and filtering the text leaves the caller's record as
// it was read.
void AddFilteredString(IHandlerHost& host, SignBoardString record)
{
    // The text comes from the message and may fill all 64 bytes; the terminator must be in place
    // before the filter reads it as a string.
    record.text[sizeof record.text - 1] = '\0';
    int matches = 0, masked = 0;
    // The filter has to run before the add, because the manager keeps its own copy of the record.
    // Both counts are required by the call but not used here.
    host.FilterChatText(record.text, &matches, &masked);
    host.SignBoardAddString(record);
}

// The map and monster of a strategic-point message; false when either is unknown or the
// map belongs to neither nation.
bool StrategicPoint(IHandlerHost& host, const MsgFcWarMonsterEvent& event, const char** nation,
                    char (&mapName)[40], uint8_t* monsterNation)
{
    uint16_t homeCity = 0;
    if (!host.MapWarFacts(event.mapIndex, mapName, &homeCity))
        return false;
    *nation = NationOfHomeCity(homeCity);
    // On this path the caller's nation pointer is already null, so it may be used only after a
    // true result.
    if (*nation == nullptr)
        return false;
    char monsterName[40];
    // An unknown monster does not fail the call: its nation byte becomes 0 and the notice still
    // prints, since the text names only the nation and the map. The monster's name is fetched but
    // not passed on.
    if (!host.MonsterWarFacts(event.monsterNumber, monsterName, monsterNation))
        *monsterNation = 0;
    return true;
}
}  // namespace

namespace Handlers
{

void OnWarNotifyInvasion(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcWarNotifyInvasion notice;
    if (!reader.Read(&notice))
        return;
    char name[40];
    uint16_t homeCity = 0;
    char line[160];
    // An unknown map still gives a notice, only without name and number; name is read only when
    // the lookup succeeded.
    if (host.MapWarFacts(notice.mapIndex, name, &homeCity))
        std::snprintf(line, sizeof line, "%s %s[%d].", "An enemy has appeared in", name, int(notice.number));
    else
        std::snprintf(line, sizeof line, "%s", "An enemy has appeared in");
    Print(host, line, kNoticeColour);
}

void OnWarNotifyInfluenceMonsterDead(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcWarNotifyInfluenceMonsterDead notice;
    if (!reader.Read(&notice))
        return;
    char name[40];
    uint8_t nation = 0;
    if (!host.MonsterWarFacts(notice.monsterNumber, name, &nation))
        return;
    const bool ownSide = OwnSide(OwnInfluence(host), nation);
    char line[160];
    std::snprintf(line, sizeof line, "%s %s", name, ownSide ? "Warship has gone down." : "Warship had gone down.");
    Print(host, line, kNoticeColour);
}

void OnWarNotifyInfluenceMonsterInvasion(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcWarNotifyInfluenceMonsterInvasion notice;
    if (!reader.Read(&notice))
        return;
    char name[40];
    uint8_t nation = 0;
    if (!host.MonsterWarFacts(notice.monsterNumber, name, &nation))
        return;
    char line[160];
    std::snprintf(line, sizeof line, "%s is under attack.", name);
    Print(host, line, kNoticeColour);
}

void OnWarBossMonsterSummonData(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcWarBossMonsterSummonData notice;
    if (!reader.Read(&notice))
        return;
    char name[40];
    uint8_t nation = 0;
    if (!host.MonsterWarFacts(notice.monsterNumber, name, &nation))
        return;
    // Byte 10 alone selects the first name; every other value gives the second, without the parity
    // test of OwnSide.
    const char* owner = nation == 10 ? kKestrima : kHalvoren;
    char line[200];
    // The sign of minutes picks both text and music: 5 announces a take-off in 5 minutes, while 0
    // or a negative value announces the appearance.
    if (notice.minutes > 0) {
        std::snprintf(line, sizeof line, "%s's mothership, %s, will take off after %d minutes.", owner, name,
                      int(notice.minutes));
        host.SetBackgroundMusic(kMusicTakeOff);
    } else {
        std::snprintf(line, sizeof line, "%s's mothership, %s appears.", owner, name);
        host.SetBackgroundMusic(kMusicAppears);
    }
    Print(host, line, kNoticeColour);
}

void OnWarJacoMonsterSummon(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcWarJacoMonsterSummon notice;
    if (!reader.Read(&notice))
        return;
    char line[200];
    // The names are crossed compared with OnWarBossMonsterSummonData: byte 10 names Halvoren's
    // area, any other value Kestrima's.
    std::snprintf(line, sizeof line,
                  "Unknown monsters are appearing in %s area. This seems to be happening because of a repleted "
                  "force of war.",
                  notice.nation == 10 ? kHalvoren : kKestrima);
    Print(host, line, kNoticeColour);
}

void OnWarInfluenceData(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcWarInfluenceData data;
    if (!reader.Read(&data))
        return;
    // The mask must share at least one bit with the own influence: 0x06 against 0x02 shows the
    // bonus, 0x04 against 0x02 does not. A rate of zero or below shows nothing.
    if ((data.influenceMask & OwnInfluence(host)) != 0 && data.bonusRate > 0.0f)
        host.ShowNationBonus(data.bonusRate);
}

void OnWarMonsterCreated(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcWarMonsterCreated event;
    if (!reader.Read(&event))
        return;
    char mapName[40];
    uint16_t homeCity = 0;
    // The monster is not looked up here, so this notice depends on the map alone.
    if (!host.MapWarFacts(event.mapIndex, mapName, &homeCity))
        return;
    const char* nation = NationOfHomeCity(homeCity);
    if (nation == nullptr)
        return;
    char line[200];
    std::snprintf(line, sizeof line, "A strategic point has been created at %s of \\c%s\\c.", nation, mapName);
    Print(host, line, kNoticeColour);
}

void OnWarMonsterAutoDestroyed(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcWarMonsterAutoDestroyed event;
    if (!reader.Read(&event))
        return;
    const char* nation = nullptr;
    char mapName[40];
    uint8_t monsterNation = 0;
    if (!StrategicPoint(host, event, &nation, mapName, &monsterNation))
        return;
    char line[200];
    std::snprintf(line, sizeof line, "The Strategic point in %s of \\c%s\\c  has disappeared.", nation, mapName);
    Print(host, line, kPointColour);
    // A point that disappears by itself credits the monster's own side: with influence 0x02,
    // nation 12 prints the second line and nation 11 does not. The text in line is already handed
    // over, so the buffer is reused.
    if (IsWarMonster(monsterNation) && OwnSide(OwnInfluence(host), monsterNation)) {
        std::snprintf(line, sizeof line, "%d Nation Contribution Points have been added.", kPointBonus);
        Print(host, line, kPointColour);
    }
}

void OnWarMonsterDead(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcWarMonsterDead event;
    if (!reader.Read(&event))
        return;
    const char* nation = nullptr;
    char mapName[40];
    uint8_t monsterNation = 0;
    if (!StrategicPoint(host, event, &nation, mapName, &monsterNation))
        return;
    char line[200];
    std::snprintf(line, sizeof line, "The strategic point has been destroyed at %s of \\c%s\\c.", nation, mapName);
    Print(host, line, kPointColour);
    // The reverse of the test in OnWarMonsterAutoDestroyed: a destroyed point credits those who
    // are not on the monster's side. With influence 0x02, nation 11 prints the points line and
    // nation 12 does not. A nation byte outside 10 to 19, including the 0 of an unknown monster,
    // prints it too.
    if (!(IsWarMonster(monsterNation) && OwnSide(OwnInfluence(host), monsterNation))) {
        std::snprintf(line, sizeof line, "%d Nation Contribution Points have been added.", kPointBonus);
        Print(host, line, kPointColour);
    }
}

void OnWarSignBoardInsertString(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    SignBoardString record;
    if (!reader.Read(&record) || !SignBoardsApply(host))
        return;
    AddFilteredString(host, record);
}

void OnWarReqSignBoardStringListOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcWarReqSignBoardStringListOk header;
    if (!reader.Read(&header) || !SignBoardsApply(host))
        return;
    // The count is bounded by the records the body really holds.
    const int records = reader.RecordCount(sizeof header, sizeof(SignBoardString), int64_t(int32_t(header.count)));
    // The records are added to what the board already holds; nothing is cleared first. A count of
    // 0xFFFFFFFF was passed to RecordCount as -1, not as a huge number.
    for (int i = 0; i < records; ++i) {
        SignBoardString record;
        // A record that cannot be read ends the list, but the strings added before it stay.
        if (!reader.ReadRecord(sizeof header, i, &record))
            break;
        AddFilteredString(host, record);
    }
}

void OnWarSignBoardDeleteString(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcWarSignBoardDeleteString message;
    if (!reader.Read(&message) || !SignBoardsApply(host))
        return;
    // The number is the same key that SignBoardString carries, so it names a string added by the
    // insert or list message.
    host.SignBoardRemoveString(message.number);
}

void OnWarUpdateContributionPointOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcWarUpdateContributionPointOk message;
    if (!reader.Read(&message) || !SignBoardsApply(host))
        return;
    // The signed value is handed on as it came, without adding it to an earlier one.
    host.SignBoardSetPoints(message.points);
}

}  // namespace Handlers
