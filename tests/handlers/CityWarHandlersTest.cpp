// The war notices, the sign-board messages, the city occupation war, the brigade war, the
// summons and the formation battle on a fake host.
#include "FakeHandlerHost.h"

#include "handlers/CityChannelBodies.h"
#include "handlers/CityWarBodies.h"
#include "handlers/FormationBodies.h"
#include "handlers/OpaqueBodies.h"
#include "handlers/ServerHandlers.h"
#include "handlers/WarBodies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

// A fake host with scripted answers drives the war handlers here, and what they do is checked
// through its text log. A test fills the host's public fields, packs a message struct into bytes
// and passes them to a handler. The handler queries the host through overrides that answer from
// those fields, and reports its effects through overrides that append log lines. Expected logs
// list the lines in order, so a change in wording, colour or call order fails a test. Since the
// log accumulates, tests clear it between steps.
class WarHost : public CFakeHandlerHost
{
public:
    struct Monster { std::string name; uint8_t nation; };
    struct Map { std::string name; uint16_t homeCity; };

    // Looks the map up in the table the test filled. On an unknown map it returns false before
    // writing either output, which lets the tests drive the handlers' "no such map" branches, such
    // as map 9999 in the invasion notice.
    bool MapWarFacts(uint16_t map, char (&name)[40], uint16_t* homeCity) const override
    {
        auto it = maps.find(map);
        if (it == maps.end())
            return false;
        // The parameter is a reference to an array, so sizeof gives 40 and not the size of a
        // pointer. A longer name would be cut to 39 characters and a terminator.
        std::snprintf(name, sizeof name, "%s", it->second.name.c_str());
        *homeCity = it->second.homeCity;
        return true;
    }
    // Works like MapWarFacts, keyed by monster number. The nation it hands back is what the
    // handlers compare with the player's influence to tell an own unit from another nation's.
    bool MonsterWarFacts(uint32_t monster, char (&name)[40], uint8_t* nation) const override
    {
        auto it = monsters.find(monster);
        if (it == monsters.end())
            return false;
        std::snprintf(name, sizeof name, "%s", it->second.name.c_str());
        *nation = it->second.nation;
        return true;
    }
    void SetBackgroundMusic(int code) override { Log("Music " + std::to_string(code)); }
    // The rate is logged as a whole percentage because float text is awkward to compare. The cast
    // cuts the fraction off, so tests should use rates such as 0.25f that binary floats hold
    // exactly: 0.25 * 100 gives 25.
    void ShowNationBonus(float rate) override { Log("NationBonus " + std::to_string(int(rate * 100))); }
    bool HasSignBoardManager() const override { return hasManager; }
    void SignBoardAddString(const SignBoardString& s) override
    {
        // strnlen stops at the end of the field, so a text without a terminator is logged at its
        // full field length instead of running on into the bytes behind it.
        Log("SignAdd " + std::to_string(s.number) + " " + std::string(s.text, strnlen(s.text, sizeof s.text)));
    }
    void SignBoardRemoveString(uint32_t number) override { Log("SignRemove " + std::to_string(number)); }
    void SignBoardSetPoints(int32_t points) override { Log("SignPoints " + std::to_string(points)); }
    // Stands in for the real word filter: it overwrites the first "darn" with four stars in place
    // and reports zero counts. "darn the line" becomes "**** the line", which shows that the
    // handler filters the text before it adds it to the board.
    int FilterChatText(char* text, int* matches, int* masked) override
    {
        *matches = *masked = 0;
        if (char* bad = std::strstr(text, "darn"))
            std::memset(bad, '*', 4);
        return 0;
    }
    // Replaces the caller's list with the test's buildings and logs the group asked for. The
    // override is const, so it has to log through Log2.
    void CollectOccupationBuildings(uint16_t group, std::vector<OccupationBuilding>* out) const override
    {
        Log2("Collect " + std::to_string(group));
        *out = buildings;
    }
    // Keeps the whole structure for the test to inspect field by field, and logs just the fact of
    // the call.
    void ApplyOccupationInfo(const OccupationInfo& i) override
    {
        info = i;
        Log("ApplyOccupation");
    }
    bool BrigadePageHoldsBrigade() const override { return holdsBrigade; }
    void SetBrigadeWarRecord(uint32_t first, uint32_t enemy) override
    {
        Log("WarRecord " + std::to_string(first) + " " + std::to_string(enemy));
    }
    void SetGuildWarFlag(uint32_t brigade, int value) override
    {
        Log("GuildWarFlag " + std::to_string(brigade) + " " + std::to_string(value));
    }
    bool HasFormationManager() const override { return hasFormation; }
    int FormationRole() const override { return role; }
    void ChangeFlightFormation(int shape) override { Log("ChangeFlightFormation " + std::to_string(shape)); }
    // The bytes are not examined. The logged length shows how much of the message the handler
    // passed on.
    void FormationBattleStart(const uint8_t*, size_t length) override
    {
        Log("BattleStart " + std::to_string(length));
    }
    void FormationBattleEnd(const uint8_t*, size_t length) override { Log("BattleEnd " + std::to_string(length)); }
    // Lets const overrides write to the log. Casting const away is valid as long as the host
    // object itself is not declared const, which holds for the fixture's member.
    void Log2(const std::string& line) const { const_cast<WarHost*>(this)->Log(line); }

    std::map<uint16_t, Map> maps;
    std::map<uint32_t, Monster> monsters;
    // The three flags below start out true, so a test works with everything present and switches
    // off just the part whose absence it checks.
    bool hasManager = true;
    bool holdsBrigade = true;
    bool hasFormation = true;
    int role = 0;
    // Pairs of a map number and a threshold, the number of defences at which the map counts as
    // occupied.
    std::vector<OccupationBuilding> buildings;
    OccupationInfo info;
};

// Copies the object's memory as it stands, padding included, to get the bytes a link would
// deliver. T must be trivially copyable, as the plain message structs are.
template <class T>
std::vector<uint8_t> Bytes(const T& value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    return std::vector<uint8_t>(p, p + sizeof value);
}

// GoogleTest builds a new fixture for each test, so the host's settings and log do not carry over
// from one TEST_F to the next. Within one test they do.
struct WarHandlers : ::testing::Test {
    WarHandlers()
    {
        // The player belongs to influence 0x02 and is on map 1001. Nation 10 counts as this
        // player's own side in the cases below, and nation 11 as the other.
        host.record.influence = 0x02;
        host.record.mapIndex = 1001;
        // The second value is the home city, from which the notices take the nation's name: 1001
        // prints Kestrima and 2001 prints Halvoren. Map 500 is known but its home city matches
        // neither, which gives a case apart from an unknown map.
        host.maps[3001] = {"Cinder Plains", 1001};
        host.maps[2001] = {"Halvor Keep", 2001};
        host.maps[500] = {"Nowhere", 500};
        host.monsters[2000100] = {"Ironclad", 10};
        host.monsters[2000101] = {"Gale", 11};
        host.monsters[2000102] = {"Crab", 0};
    }
    // Calls the handler directly, without the dispatch table, with a body of exactly the struct's
    // size. Tests for short or variable bodies call the handler themselves with their own length.
    template <class T>
    void Run(void (*handler)(IHandlerHost&, const uint8_t*, int), const T& body)
    {
        const std::vector<uint8_t> bytes = Bytes(body);
        handler(host, bytes.data(), int(bytes.size()));
    }
    WarHost host;
};

// The three strategic point messages share this body. Fields not set here stay zero.
MsgFcWarMonsterEvent Event(uint32_t monster, uint16_t map)
{
    MsgFcWarMonsterEvent e{};
    e.monsterNumber = monster;
    e.mapIndex = map;
    return e;
}

// Contribution points follow from whose point it was and how it went. An own point (nation 10)
// that disappears by itself adds 500, and so does another nation's point (nation 11) that is
// destroyed. The two opposite cases print the notice without the second line. The nation named in
// the text comes from the map's home city, not from the monster, so Gale's point on map 3001 is
// still reported in Kestrima.
TEST_F(WarHandlers, NoticeLines)
{
    // The lambdas capture nothing and receive the fixture as an argument, so the table can be
    // built before any case runs.
    struct Case {
        const char* what;
        std::function<void(WarHandlers&)> run;
        std::vector<std::string> log;
    } cases[] = {
        {"invasion of a known map",
         [](WarHandlers& t) { t.Run(Handlers::OnWarNotifyInvasion, MsgFcWarNotifyInvasion{3001, 7}); },
         {"AddMessage 0xffff 0 An enemy has appeared in Cinder Plains[7]."}},
        {"invasion of an unknown map",
         [](WarHandlers& t) { t.Run(Handlers::OnWarNotifyInvasion, MsgFcWarNotifyInvasion{9999, 7}); },
         {"AddMessage 0xffff 0 An enemy has appeared in"}},
        {"own warship down",
         [](WarHandlers& t) { t.Run(Handlers::OnWarNotifyInfluenceMonsterDead, MsgFcWarNotifyInfluenceMonsterDead{2000100}); },
         {"AddMessage 0xffff 0 Ironclad Warship has gone down."}},
        {"other warship down",
         [](WarHandlers& t) { t.Run(Handlers::OnWarNotifyInfluenceMonsterDead, MsgFcWarNotifyInfluenceMonsterDead{2000101}); },
         {"AddMessage 0xffff 0 Gale Warship had gone down."}},
        {"unknown monster",
         [](WarHandlers& t) { t.Run(Handlers::OnWarNotifyInfluenceMonsterDead, MsgFcWarNotifyInfluenceMonsterDead{5}); },
         {}},
        {"under attack",
         [](WarHandlers& t) { t.Run(Handlers::OnWarNotifyInfluenceMonsterInvasion, MsgFcWarNotifyInfluenceMonsterInvasion{2000101}); },
         {"AddMessage 0xffff 0 Gale is under attack."}},
        {"mothership takes off",
         [](WarHandlers& t) { t.Run(Handlers::OnWarBossMonsterSummonData, MsgFcWarBossMonsterSummonData{2000100, 5}); },
         {"Music 18", "AddMessage 0xffff 0 Kestrima's mothership, Ironclad, will take off after 5 minutes."}},
        {"mothership appears at 0 minutes",
         [](WarHandlers& t) { t.Run(Handlers::OnWarBossMonsterSummonData, MsgFcWarBossMonsterSummonData{2000101, 0}); },
         {"Music 19", "AddMessage 0xffff 0 Halvoren's mothership, Gale appears."}},
        {"force wave",
         [](WarHandlers& t) { t.Run(Handlers::OnWarJacoMonsterSummon, MsgFcWarJacoMonsterSummon{10}); },
         {"AddMessage 0xffff 0 Unknown monsters are appearing in Halvoren area. This seems to be happening because "
          "of a repleted force of war."}},
        {"strategic point created",
         [](WarHandlers& t) { t.Run(Handlers::OnWarMonsterCreated, Event(2000102, 2001)); },
         {"AddMessage 0xffff 0 A strategic point has been created at Halvoren of \\cHalvor Keep\\c."}},
        {"own point gone by itself",
         [](WarHandlers& t) { t.Run(Handlers::OnWarMonsterAutoDestroyed, Event(2000100, 3001)); },
         {"AddMessage 0xff00ff 0 The Strategic point in Kestrima of \\cCinder Plains\\c  has disappeared.",
          "AddMessage 0xff00ff 0 500 Nation Contribution Points have been added."}},
        {"other point gone by itself",
         [](WarHandlers& t) { t.Run(Handlers::OnWarMonsterAutoDestroyed, Event(2000101, 3001)); },
         {"AddMessage 0xff00ff 0 The Strategic point in Kestrima of \\cCinder Plains\\c  has disappeared."}},
        {"other point destroyed",
         [](WarHandlers& t) { t.Run(Handlers::OnWarMonsterDead, Event(2000101, 2001)); },
         {"AddMessage 0xff00ff 0 The strategic point has been destroyed at Halvoren of \\cHalvor Keep\\c.",
          "AddMessage 0xff00ff 0 500 Nation Contribution Points have been added."}},
        {"own point destroyed",
         [](WarHandlers& t) { t.Run(Handlers::OnWarMonsterDead, Event(2000100, 2001)); },
         {"AddMessage 0xff00ff 0 The strategic point has been destroyed at Halvoren of \\cHalvor Keep\\c."}},
        {"home city 500 prints nothing",
         [](WarHandlers& t) { t.Run(Handlers::OnWarMonsterDead, Event(2000101, 500)); },
         {}},
        {"unknown map prints nothing",
         [](WarHandlers& t) { t.Run(Handlers::OnWarMonsterCreated, Event(2000101, 4444)); },
         {}},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, since all the cases share the same EXPECT
        // line.
        SCOPED_TRACE(c.what);
        // The cases share one host, so without this the lines of earlier cases would be compared
        // too.
        host.log.clear();
        c.run(*this);
        EXPECT_EQ(host.log, c.log);
    }
}

TEST_F(WarHandlers, WarBonusOnlyForTheOwnNation)
{
    // Three steps, each with one reason to pass or fail: mask 0x04 does not match the player's
    // 0x02, then the mask matches but the rate is zero, then both are right and the bonus is shown
    // as 25.
    MsgFcWarInfluenceData data{};
    data.influenceMask = 0x04;
    data.bonusRate = 0.5f;
    Run(Handlers::OnWarInfluenceData, data);
    EXPECT_TRUE(host.log.empty());
    data.influenceMask = 0x02;
    data.bonusRate = 0.0f;
    Run(Handlers::OnWarInfluenceData, data);
    EXPECT_TRUE(host.log.empty());
    data.bonusRate = 0.25f;
    Run(Handlers::OnWarInfluenceData, data);
    EXPECT_EQ(host.log, std::vector<std::string>{"NationBonus 25"});
}

// The text goes through "%s", so a percent sign in it is not taken as a format. The struct is
// cleared first, which leaves zeros behind the text.
SignBoardString Posted(uint32_t number, const char* text)
{
    SignBoardString s{};
    s.number = number;
    std::snprintf(s.text, sizeof s.text, "%s", text);
    return s;
}

TEST_F(WarHandlers, SignBoardMessages)
{
    Run(Handlers::OnWarSignBoardInsertString, Posted(3, "darn the line"));
    Run(Handlers::OnWarSignBoardDeleteString, MsgFcWarSignBoardDeleteString{3});
    MsgFcWarUpdateContributionPointOk points{};
    points.points = 1234567;
    Run(Handlers::OnWarUpdateContributionPointOk, points);
    // The three lines also show the order: the number posted is the number removed, and the points
    // pass through unchanged.
    EXPECT_EQ(host.log, (std::vector<std::string>{"SignAdd 3 **** the line", "SignRemove 3", "SignPoints 1234567"}));

    // A list of two whose count claims five: only the records the body holds. An unended
    // text stays inside its 64 bytes.
    std::vector<uint8_t> list(4);
    // The list body is a 4-byte count followed by the records back to back. The count here claims
    // five while two records follow, so a handler that trusted it would read beyond the buffer.
    const int32_t count = 5;
    std::memcpy(list.data(), &count, 4);
    SignBoardString full = Posted(7, "");
    // Fills all 64 bytes, leaving no terminator. The expected text has 63 characters because the
    // last byte has to give way to the terminator.
    std::memset(full.text, 'x', sizeof full.text);
    for (const SignBoardString& s : {Posted(6, "six"), full}) {
        const auto bytes = Bytes(s);
        list.insert(list.end(), bytes.begin(), bytes.end());
    }
    host.log.clear();
    Handlers::OnWarReqSignBoardStringListOk(host, list.data(), int(list.size()));
    EXPECT_EQ(host.log, (std::vector<std::string>{"SignAdd 6 six", "SignAdd 7 " + std::string(63, 'x')}));

    // The general army and a missing manager see nothing.
    for (int variant = 0; variant < 2; ++variant) {
        host.log.clear();
        // Each round breaks one condition and keeps the other: first influence 0x01 with a manager
        // present, then influence 0x02 without a manager. Either one alone must silence all four
        // messages.
        host.record.influence = variant == 0 ? 0x01 : 0x02;
        host.hasManager = variant != 0 ? false : true;
        Run(Handlers::OnWarSignBoardInsertString, Posted(3, "x"));
        Run(Handlers::OnWarSignBoardDeleteString, MsgFcWarSignBoardDeleteString{3});
        Handlers::OnWarReqSignBoardStringListOk(host, list.data(), int(list.size()));
        Run(Handlers::OnWarUpdateContributionPointOk, points);
        EXPECT_TRUE(host.log.empty());
    }
}

MsgFcCitywarWar War(uint16_t map, uint32_t brigade, const char* name)
{
    MsgFcCitywarWar w{};
    w.mapIndex = map;
    w.brigadeNumber = brigade;
    std::snprintf(w.brigadeName, sizeof w.brigadeName, "%s", name);
    // The end notice prints this time and one four hours later. Starting at 21:30 makes the end
    // fall on the next day, 12-21-2026 01:30, so the date has to carry over as well as the hour.
    w.nextWarStart = {2026, 12, 20, 21, 30, 0, 0};
    return w;
}

TEST_F(WarHandlers, CityWarStartAndEnd)
{
    // The city names in these messages come from the host's mapNames, a table separate from the
    // maps used by the strategic point notices. Map 4242 is left out for the unknown case at the
    // end.
    host.mapNames[1001] = "Port Aster";
    host.mapNames[2001] = "Halvor Keep";
    // The war is on map 2001 while the player is on 1001, so the messages appear but the craft's
    // war state stays 0.
    Run(Handlers::OnCityWarStartWar, War(2001, 9, "Wolves"));
    EXPECT_EQ(host.log, (std::vector<std::string>{
                            "AddMessage 0xffb4ff 0 \"Halvor Keep\" City occupying battle has started.",
                            "AddMessage 0xffb4ff 0 Presently, Wolves brigade is occupying.",
                            "AddMessage 0xffb4ff 0 \"Halvor Keep\" All users in the map(except occupying brigade) will",
                            "AddMessage 0xffb4ff 0     be warped to the city."}));
    EXPECT_EQ(host.craft.cityWar, 0);

    host.log.clear();
    // Brigade number 0 means the city is held by NPCs. This time the war is on the player's own
    // map, so the war mode and the craft's flag are switched on too.
    Run(Handlers::OnCityWarStartWar, War(1001, 0, ""));
    EXPECT_TRUE(host.Logged("AddMessage 0xffb4ff 0 Presently, NPC is occupying."));
    EXPECT_TRUE(host.Logged("WarMode 1"));
    EXPECT_TRUE(host.Logged("CityWarFlag 2"));
    EXPECT_EQ(host.craft.cityWar, 2);

    host.log.clear();
    // Ends the war on the player's own map, which must undo what the start did: war mode, city war
    // flag and the craft's value all return to 0.
    Run(Handlers::OnCityWarEndWar, War(1001, 0, ""));
    EXPECT_EQ(host.Messages(), (std::vector<std::string>{
                                   "\"Port Aster\" City occupying battle has been completed.",
                                   "\"NPC\"has occupied \"Port Aster\".",
                                   "Estimated time for next \"Port Aster\" ",
                                   " will be progressed at 12-20-2026 21:30 ~ 12-21-2026 01:30 ",
                                   "Time might vary due to occupying brigade leader."}));
    EXPECT_TRUE(host.Logged("WarMode 0"));
    EXPECT_TRUE(host.Logged("CityWarFlag 0"));
    EXPECT_EQ(host.craft.cityWar, 0);

    host.log.clear();
    // A war that ends on another map announces the winner but must leave the player's war mode
    // alone.
    Run(Handlers::OnCityWarEndWar, War(2001, 9, "Wolves"));
    EXPECT_TRUE(host.Logged("AddMessage 0xffb4ff 0 \"Wolves\" brigade has occupied \"Halvor Keep\"."));
    EXPECT_FALSE(host.Logged("WarMode 0"));

    host.log.clear();
    // The unknown map adds no message, so the list checked below holds just the SPI line of the
    // second call.
    Run(Handlers::OnCityWarStartWar, War(4242, 9, "Wolves"));
    Run(Handlers::OnCityWarBringSumOfTexOk, MsgFcCitywarBringSumoftexOk{1500});
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"Brought 1500(SPI)."});
}

MsgFcCitywarGetOccupyinfoOk Occupation(uint32_t brigade, int32_t defences)
{
    MsgFcCitywarGetOccupyinfoOk o{};
    o.brigadeNumber = brigade;
    // The name is filled in even for brigade 0, so the NPC case proves that the handler decides by
    // the number and not by an empty name.
    std::snprintf(o.brigadeName, sizeof o.brigadeName, "%s", "Wolves");
    o.leaderNumber = 4321;
    // Chosen to show that the rate is printed as a whole number: 7.5 appears as 8%.
    o.taxRate = 7.5f;
    o.keptTime = {2026, 12, 24, 18, 0, 0, 0};
    // This time goes into the printed lines, which leave out the 12 seconds. The kept time is
    // handed over as a structure instead.
    o.taxSetTime = {2026, 12, 1, 9, 45, 12, 0};
    o.defences = defences;
    o.spiNow = 98765;
    std::memset(o.notice, 'n', sizeof o.notice);   // unended: bounded at 100
    return o;
}

TEST_F(WarHandlers, OccupationInformation)
{
    // No office window: nothing.
    Run(Handlers::OnCityWarGetOccupyInfoOk, Occupation(9, 1));
    EXPECT_TRUE(host.log.empty());

    // Opens the window the handler looks for. The same message that did nothing above now fills
    // the information.
    host.openBuildingWindows.push_back(16);
    // The list is deliberately out of order and has equal thresholds, so the test checks both the
    // sorting and that equal entries keep their order.
    host.buildings = {{3001, 3}, {3002, 0}, {3003, 1}, {3004, 0}, {3005, 1}};
    Run(Handlers::OnCityWarGetOccupyInfoOk, Occupation(9, 1));
    // The message helper sets no map, and the group asked for equals the player's map index from
    // the fixture.
    EXPECT_TRUE(host.Logged("Collect 1001"));
    // A reference to the host's copy, so a later run of the handler changes what it shows. The
    // checks after the next run read host.info directly.
    const OccupationInfo& i = host.info;
    EXPECT_TRUE(i.hasBrigade);
    EXPECT_EQ(i.brigadeText, "[Occupying brigade : Wolves]");
    EXPECT_EQ(i.title, "\\g[Wolves]\\g" + std::string(100, 'n'));
    EXPECT_EQ(i.leaderNumber, 4321u);
    EXPECT_EQ(i.brigadeNumber, 9u);
    EXPECT_EQ(i.keptTime.day, 24);
    // Thresholds 1, 1, 3 in order, threshold 0 last (stable): held when at most 1.
    EXPECT_EQ(i.occupiedMaps, (std::vector<int32_t>{3003, 3005, 3002, 3004}));
    EXPECT_EQ(i.freeMaps, (std::vector<int32_t>{3001}));
    // With one defence the maps of threshold 1 and 0 count, two of each, which gives the "4 shops"
    // line. The unended notice closes the list, cut at 100 characters.
    EXPECT_EQ(i.lines, (std::vector<std::string>{"\\g   *Initial value will be set if not inputted*",
                                                 "[8% tax rate has been set]",
                                                 "[2026year 12month 1day 9hour45minute]",
                                                 "4 shops have been occupied.",
                                                 "Defense successful 1 times.",
                                                 "[Present \\r98765\\r(SPI)].",
                                                 std::string(100, 'n')}));

    // Held by NPCs with no defence won: only threshold 0 counts as occupied, and the
    // master goes.
    Run(Handlers::OnCityWarGetOccupyInfoOk, Occupation(0, 0));
    EXPECT_FALSE(host.info.hasBrigade);
    EXPECT_TRUE(host.info.npcHeld);
    EXPECT_EQ(host.info.occupiedMaps, (std::vector<int32_t>{3002, 3004}));
    EXPECT_EQ(host.info.lines[3], "2 shops have been occupied.");
    // The one remaining building needs three defences and none was won, so the count is zero and a
    // separate text replaces "0 shops".
    host.buildings = {{3001, 3}};
    Run(Handlers::OnCityWarGetOccupyInfoOk, Occupation(0, 0));
    EXPECT_EQ(host.info.lines[3], "[Occupied shop does not exist]");
}

TEST_F(WarHandlers, BrigadeWarSummonsAndFormationBattle)
{
    Run(Handlers::OnGuildGetWarInfoOk, MsgFcGuildGetWarInfoOk{1, 88});
    EXPECT_EQ(host.log, (std::vector<std::string>{"WarRecord 1 88", "GuildWarFlag 88 1"}));
    host.log.clear();
    // Without a brigade on the page the war record is skipped, but the war flag for brigade 88
    // must still be set.
    host.holdsBrigade = false;
    Run(Handlers::OnGuildGetWarInfoOk, MsgFcGuildGetWarInfoOk{1, 88});
    EXPECT_EQ(host.log, std::vector<std::string>{"GuildWarFlag 88 1"});

    // How the player leaves a formation before answering the summons. In flight with role 2 the
    // formation is cancelled and left, role 1 outside a flight changes to shape 0, and role 0 has
    // nothing to undo. The request goes out last in all three cases.
    struct Case { bool flight; int role; std::vector<std::string> log; } cases[] = {
        {true, 2, {"SendFormationCancel", "LeaveFormationFlight", "SendField 0x370a"}},
        {false, 1, {"ChangeFlightFormation 0", "SendField 0x370a"}},
        {false, 0, {"SendField 0x370a"}},
    };
    MsgFcGuildSummonMember summons{};
    summons.values[0] = 1;
    summons.values[1] = 2;
    summons.values[2] = 3;
    summons.lastValue = 4;
    // A marker that must not turn up in the answer. The request carries just the four values, 16
    // bytes in little-endian order.
    summons.reserved14[0] = 0xEE;
    for (const Case& c : cases) {
        host.log.clear();
        host.sent.clear();
        host.formationFlight = c.flight;
        host.role = c.role;
        Run(Handlers::OnGuildSummonMember, summons);
        EXPECT_EQ(host.log, c.log);
        // Stops the test here if nothing was sent, because the next check indexes the first
        // message.
        ASSERT_EQ(host.sent.size(), 1u);
        EXPECT_EQ(host.sent[0].body,
                  (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}));
    }

    host.log.clear();
    std::vector<uint8_t> start(16 + 8, 0);
    start[10] = 1;
    Handlers::OnPartyBattleStart(host, start.data(), int(start.size()));
    std::vector<uint8_t> end(16, 0);
    Handlers::OnPartyBattleEnd(host, end.data(), int(end.size()));
    // One byte short of the 16-byte body, so it must add no line to the log.
    Handlers::OnPartyBattleEnd(host, end.data(), 15);
    // Without a craft even a complete end message is ignored. The log therefore holds one start
    // and one end out of four calls.
    host.hasCraft = false;
    Handlers::OnPartyBattleEnd(host, end.data(), int(end.size()));
    EXPECT_EQ(host.log, (std::vector<std::string>{"BattleStart 24", "BattleEnd 16"}));
}

}  // namespace
