// The city occupation war: its start and end announced (and the war modes switched when
// the war is on the own map), the tax brought, and the occupation office's values; the
// brigade war information, a brigade summons and the formation battle's start and end.
#include "handlers/BodyReader.h"
#include "handlers/CityChannelBodies.h"
#include "handlers/CityWarBodies.h"
#include "handlers/FormationBodies.h"
#include "handlers/HandlerHost.h"
#include "handlers/OpaqueBodies.h"
#include "handlers/ServerHandlers.h"

#include "core/services/DateTime.h"

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr uint32_t kLineColour = 0xFFB4FF;
constexpr int kOfficeKind = 16;
// The answer to a summons goes out under this id with the same 16-byte layout the summons arrived
// in.
constexpr uint16_t kSummonAnswer = 0x370A;

void Print(IHandlerHost& host, const char* text)
{
    host.AddMessage(text, kLineColour, 0);
}

// A fixed text field of the wire as a terminated string.
template <size_t N>
std::string Bounded(const char (&field)[N])
{
    // strnlen stops at the field's width, so a name that fills all 30 bytes of brigadeName is
    // taken whole without reading into the next field.
    return std::string(field, strnlen(field, N));
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A text longer than 511 characters is cut there by vsnprintf. Server texts must come in as
// arguments and never as the format, so that a percent sign in a brigade name is printed and not
// interpreted.
std::string Format(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

// The own craft is on that map.
bool OnOwnMap(IHandlerHost& host, uint16_t mapIndex)
{
    // True needs both the record and the craft. The war start and end handlers dereference
    // OwnCraft() straight after a true result, so dropping the craft test here would let them
    // dereference null.
    const CharacterRecord* own = host.OwnRecord();
    return own != nullptr && host.OwnCraft() != nullptr && own->mapIndex == mapIndex;
}

// The office's shop line: the group's buildings by threshold (threshold 0 last, equal
// ones in collected order), held when the threshold is at most the defences won.
std::string SortShops(IHandlerHost& host, int32_t defences, OccupationInfo* info)
{
    // Does two jobs: it appends every collected building's map to one of the two map lists in
    // `info`, and returns the text for the office's shop line. Without an own record the buildings
    // are collected for map 0.
    std::vector<OccupationBuilding> buildings;
    const CharacterRecord* own = host.OwnRecord();
    host.CollectOccupationBuildings(own != nullptr ? own->mapIndex : 0, &buildings);
    std::stable_sort(buildings.begin(), buildings.end(), [](const OccupationBuilding& a, const OccupationBuilding& b) {
        // Zero is handled before the plain comparison because it would otherwise sort first.
        // Thresholds 3, 0, 1, 0 come out as 1, 3, 0, 0, and two zeros compare as equal, which
        // keeps the ordering valid for stable_sort.
        if (a.threshold == 0 || b.threshold == 0)
            return a.threshold != 0 && b.threshold == 0;
        return a.threshold < b.threshold;
    });
    for (const OccupationBuilding& building : buildings) {
        // Both sides are widened to 64 bits because the threshold is unsigned and the defences
        // signed: compared directly, -1 defences would turn into 4294967295 and every shop would
        // count as held. With 3 defences, thresholds 1 and 3 are held and 5 is free.
        if (int64_t(building.threshold) <= int64_t(defences))
            info->occupiedMaps.push_back(building.mapIndex);
        else
            info->freeMaps.push_back(building.mapIndex);
    }
    if (info->occupiedMaps.empty())
        return "[Occupied shop does not exist]";
    return Format("%d shops have been occupied.", int(info->occupiedMaps.size()));
}
}  // namespace

namespace Handlers
{

void OnCityWarStartWar(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcCitywarStartWar war;
    if (!reader.Read(&war))
        return;
    const char* found = host.GetMapName(war.mapIndex);
    // A map without a name drops the whole message: nothing is printed, and the war modes below
    // stay as they were.
    if (found == nullptr)
        return;
    const std::string map(found, strnlen(found, 64));
    Print(host, Format("\"%s\" City occupying battle has started.", map.c_str()).c_str());
    if (war.brigadeNumber != 0)
        Print(host, Format("Presently, %s brigade is occupying.", Bounded(war.brigadeName).c_str()).c_str());
    else
        Print(host, "Presently, NPC is occupying.");
    Print(host, Format("\"%s\" All users in the map(except occupying brigade) will", map.c_str()).c_str());
    Print(host, "    be warped to the city.");
    // The announcement is printed whichever map the war is on; the modes change only when it is on
    // the own map. The three values set here are the same three that OnCityWarEndWar puts back to
    // 0, so a value added in one handler needs its counterpart in the other.
    if (OnOwnMap(host, war.mapIndex)) {
        host.OwnCraft()->cityWar = 2;
        host.SetWarMode(1);
        host.SetCityWarFlag(2);
    }
}

void OnCityWarEndWar(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcCitywarEndWar war;
    if (!reader.Read(&war))
        return;
    const char* found = host.GetMapName(war.mapIndex);
    if (found == nullptr)
        return;
    const std::string map(found, strnlen(found, 64));
    Print(host, Format("\"%s\" City occupying battle has been completed.", map.c_str()).c_str());
    if (war.brigadeNumber != 0)
        Print(host, Format("\"%s\" brigade has occupied \"%s\".", Bounded(war.brigadeName).c_str(), map.c_str()).c_str());
    else
        Print(host, Format("\"NPC\"has occupied \"%s\".", map.c_str()).c_str());
    Print(host, Format("Estimated time for next \"%s\" ", map.c_str()).c_str());
    CDateTime start;
    // Copies the wire time byte for byte, so CDateTime must keep the 8-byte layout of
    // WireDateTime. A larger CDateTime would also read past the field.
    std::memcpy(&start, &war.nextWarStart, sizeof start);
    // The end is a moved copy, so `start` keeps the received time and both ends of the range can
    // be printed.
    CDateTime end = start;
    end.AddTime(0, 0, 0, 4, 0, 0);
    char from[32], to[32];
    start.FormatTo(from, sizeof from, 1);
    end.FormatTo(to, sizeof to, 1);
    Print(host, Format(" will be progressed at %s ~ %s ", from, to).c_str());
    Print(host, "Time might vary due to occupying brigade leader.");
    if (OnOwnMap(host, war.mapIndex)) {
        host.SetWarMode(0);
        host.OwnCraft()->cityWar = 0;
        host.SetCityWarFlag(0);
    }
}

void OnCityWarBringSumOfTexOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcCitywarBringSumoftexOk answer;
    if (!reader.Read(&answer))
        return;
    Print(host, Format("Brought %d(SPI).", int(answer.spi)).c_str());
}

void OnCityWarGetOccupyInfoOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcCitywarGetOccupyinfoOk answer;
    // The values are only for the open occupation office. If that window is not open the answer is
    // dropped and nothing is kept for a later opening.
    if (!reader.Read(&answer) || !host.IsBuildingWindowOpen(kOfficeKind))
        return;
    // Everything is gathered in this local and handed over in one call at the end. Fields that a
    // branch leaves alone keep their defaults, so an NPC-held city passes empty texts and zero
    // numbers.
    OccupationInfo info;
    info.keptTime = answer.keptTime;
    const std::string brigade = Bounded(answer.brigadeName);
    const std::string notice = Bounded(answer.notice);
    if (answer.brigadeNumber != 0) {
        info.hasBrigade = true;
        info.brigadeText = Format("[Occupying brigade : %s]", brigade.c_str());
        info.leaderNumber = answer.leaderNumber;
        info.brigadeNumber = answer.brigadeNumber;
        // The doubled backslashes put a literal backslash and g into the title, around the
        // bracketed brigade name; the notice follows directly.
        info.title = Format("\\g[%s]\\g%s", brigade.c_str(), notice.c_str());
    } else {
        // A city back in NPC hands has no master: a former one must not keep the commands.
        info.npcHeld = true;
    }
    // Seven lines are added on every path, in a fixed order: hint, tax rate, date the tax was set,
    // shops, defences, present SPI, notice. SortShops returns a text even when no shop is held, so
    // the later lines do not move up.
    info.lines.push_back("\\g   *Initial value will be set if not inputted*");
    // lround rounds to the nearest whole percent, halves away from zero: 7.4 shows as 7 and 7.5 as
    // 8. The doubled percent sign prints a single one.
    info.lines.push_back(Format("[%d%% tax rate has been set]", int(std::lround(answer.taxRate))));
    const WireDateTime& set = answer.taxSetTime;
    info.lines.push_back(Format("[%dyear %dmonth %dday %dhour%dminute]", int(set.year), int(set.month), int(set.day),
                                int(set.hour), int(set.minute)));
    // This call also fills the occupied and free map lists of `info`, so it has to run before
    // ApplyOccupationInfo.
    info.lines.push_back(SortShops(host, answer.defences, &info));
    info.lines.push_back(Format("Defense successful %d times.", int(answer.defences)));
    info.lines.push_back(Format("[Present \\r%d\\r(SPI)].", int(answer.spiNow)));
    info.lines.push_back(notice);
    host.ApplyOccupationInfo(info);
}

void OnGuildGetWarInfoOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcGuildGetWarInfoOk info;
    if (!reader.Read(&info))
        return;
    // The war record is stored only while the brigade page holds a brigade, but the war flag below
    // is set for the enemy brigade in either case.
    if (host.BrigadePageHoldsBrigade())
        host.SetBrigadeWarRecord(info.firstValue, info.enemyBrigadeNumber);
    host.SetGuildWarFlag(info.enemyBrigadeNumber, 1);
}

void OnGuildSummonMember(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcGuildSummonMember summons;
    if (!reader.Read(&summons))
        return;
    // Formation flight is ended before the summons is answered. Leaving the flight and the role
    // test are separate steps, so a craft with role 1 has its formation changed to 0 even when it
    // was not in formation flight. Without a craft or a formation manager both are skipped and the
    // answer is still sent.
    if (host.OwnCraft() != nullptr && host.HasFormationManager()) {
        if (host.IsFormationFlight()) {
            host.SendFormationCancel();
            host.LeaveFormationFlight();
        }
        if (host.FormationRole() == 1)
            host.ChangeFlightFormation(0);
    }
    // The answer is the received body itself, which returns the three values and the last value
    // unchanged. The two reserved bytes are zeroed so that whatever arrived in them is not sent
    // back.
    MsgFcGuildSummonMember answer = summons;
    answer.reserved14[0] = answer.reserved14[1] = 0;
    host.SendField(kSummonAnswer, &answer, int(sizeof answer));
}

void OnPartyBattleStart(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcPartyBattleStart header;
    // The header is read only to reject a body too short for it. The host receives the raw body
    // with its full length, so that bytes after the header reach it too.
    if (!reader.Read(&header) || host.OwnCraft() == nullptr)
        return;
    host.FormationBattleStart(body, size_t(length));
}

void OnPartyBattleEnd(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcPartyBattleEnd end;
    // Handled like the battle start: the read only checks the length, and the raw body is passed
    // on. Without an own craft the message is ignored.
    if (!reader.Read(&end) || host.OwnCraft() == nullptr)
        return;
    host.FormationBattleEnd(body, size_t(length));
}

}  // namespace Handlers
