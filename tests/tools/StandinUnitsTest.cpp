// The stand-in's unit play: a client's first position report brings the monsters, every
// unit is reported twice a second around that position, requests about units are
// answered with bodies of the client's layouts, and scripted kills and silence follow
// the clock. Every check waits for what it looks at (a generous bound) and reads the order
// in which the stand-in sent, never how much came within a window of time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "net/MessageTypes.h"
#include "tests/net/NetTestSupport.h"
#include "tests/tools/StandinTestLink.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"

namespace {

using Messages = StandinMessages;

std::vector<const std::vector<uint8_t>*> OfType(const Messages& all, uint16_t type)
{
    std::vector<const std::vector<uint8_t>*> out;
    for (const auto& m : all)
        if (m.first == type)
            out.push_back(&m.second);
    return out;
}

std::vector<uint8_t> IndexBody(uint16_t index)
{
    std::vector<uint8_t> body;
    PutU16(body, index);
    return body;
}

// The first two bytes of a body: the unit's client index in every unit message.
uint16_t IndexIn(const std::vector<uint8_t>& body)
{
    uint16_t index = 0;
    if (body.size() >= 2)
        std::memcpy(&index, body.data(), 2);
    return index;
}

// The client indexes of the monster reports among `all`, in order.
std::vector<uint16_t> ReportedMonsters(const Messages& all)
{
    std::vector<uint16_t> out;
    for (const auto* body : OfType(all, T_FC_MONSTER_MOVE_OK))
        out.push_back(IndexIn(*body));
    return out;
}

// The play's timed events (a kill at 1.2 s, the pilot silent from 1.6 s) are checked against
// what came before and after a marker event (the weather at 1.7 s) and a monster that stays
// (10002), whose reports show that the play went on: the checks need no time window, only
// the order in which the stand-in sent.
TEST(StandinUnits, PlaysAnswersAndScriptsTheUnits)
{
    const std::string dir = ::testing::TempDir();
    const std::string tag = std::to_string(std::random_device()());
    const std::string units = dir + "standin-units-" + tag + ".csv";
    std::ofstream(units) << "# test units\n"
                            "map,3001,1\n"
                            "character,60,3101,Vega,2,1,0,7010010,7000010,7000110,0,0,20,100,50,20,"
                            "silence@1.6;weather@1.7=3\n"
                            "monster,10001,2000100,,,,,,,,,0,30,200,40,10,kill@1.2=0x1008\n"
                            "monster,10002,2000100,,,,,,,,,0,30,-200,40,10,\n";
    setenv("YVEX_STANDIN_UNITS", units.c_str(), 1);
    StandinOptions options = TestStandinOptions(dir + "standin-units-" + tag);
    options.ports[kLinkField] = 0;
    CStandinThread server;
    ASSERT_TRUE(server.Start(options)) << server.error();

    CStandinTestLink client(server.Port(kLinkField));
    ASSERT_TRUE(client.connected());
    client.Send(T_FC_MOVE, OwnCraftReport());
    // The monsters at once, then the first report of every unit (the pilot's first).
    const Messages first = client.Await(T_FC_MONSTER_MOVE_OK, 2);

    const auto created = OfType(first, T_FC_MONSTER_CREATED);
    ASSERT_EQ(created.size(), 2u);
    MonsterUnitInfo monster;
    ASSERT_EQ(created[0]->size(), sizeof monster);
    std::memcpy(&monster, created[0]->data(), sizeof monster);
    EXPECT_EQ(monster.clientIndex, 10001);
    EXPECT_EQ(monster.monsterNumber, 2000100u);
    EXPECT_EQ(monster.position[0], 1000 + 40);   // on its circle round own + (0, 30, 200)
    EXPECT_EQ(monster.position[1], 80);
    EXPECT_EQ(monster.position[2], 2200);
    EXPECT_EQ(IndexIn(*created[1]), 10002);
    EXPECT_EQ(OfType(first, T_FC_MOVE_OK).size(), 1u);
    EXPECT_EQ(ReportedMonsters(first), (std::vector<uint16_t>{10001, 10002}));
    for (const auto* body : OfType(first, T_FC_MOVE_OK))
        EXPECT_EQ(body->size(), sizeof(MoveInfo));
    for (const auto* body : OfType(first, T_FC_MONSTER_MOVE_OK))
        EXPECT_EQ(body->size(), sizeof(MonsterMoveInfo));

    // Answers to the client's requests, three in one packet as the client batches them;
    // nobody (99) has no answer: the monster asked about after him answers first.
    client.Send(T_FC_CHARACTER_GET_OTHER_INFO, IndexBody(60));
    client.Send(T_FC_CHARACTER_GET_OTHER_INFO, IndexBody(10001));
    client.Send(T_FC_CHARACTER_GET_OTHER_PARAMFACTOR, {60, 0, 2, 0});
    client.Send(T_FC_CHARACTER_GET_OTHER_RENDER_INFO, IndexBody(60));
    client.Send(T_FC_CHARACTER_GET_OTHER_INFO, IndexBody(99));
    client.Send(T_FC_CHARACTER_GET_OTHER_INFO, IndexBody(10002));
    const Messages second = client.Await(T_FC_CHARACTER_GET_MONSTER_INFO_OK, 2);
    const auto info = OfType(second, T_FC_CHARACTER_GET_OTHER_INFO_OK);
    ASSERT_EQ(info.size(), 1u);
    OtherCharacterInfo character;
    ASSERT_EQ(info[0]->size(), sizeof character);
    std::memcpy(&character, info[0]->data(), sizeof character);
    EXPECT_EQ(character.characterNumber, 3101u);
    EXPECT_STREQ(character.name, "Vega");
    EXPECT_EQ(character.mapIndex, 3001);
    EXPECT_EQ(character.render[kRenderArmour], 7010010u);
    EXPECT_EQ(character.render[kRenderPrimary], 7000010u);
    const auto monsters = OfType(second, T_FC_CHARACTER_GET_MONSTER_INFO_OK);
    ASSERT_EQ(monsters.size(), 2u);
    EXPECT_EQ(IndexIn(*monsters[0]), 10001);
    EXPECT_EQ(IndexIn(*monsters[1]), 10002);
    const auto params = OfType(second, T_FC_CHARACTER_GET_OTHER_PARAMFACTOR_OK);
    ASSERT_EQ(params.size(), 1u);
    ASSERT_EQ(params[0]->size(), 12u + 8u);
    EXPECT_EQ((*params[0])[8], 1);
    const auto render = OfType(second, T_FC_CHARACTER_GET_OTHER_RENDER_INFO_OK);
    ASSERT_EQ(render.size(), 1u);
    EXPECT_EQ(render[0]->size(), 48u);

    // The kill at 1.2 s (with the fade bit), then no more reports of that monster; the
    // pilot falls silent at 1.6 s, before the weather marker at 1.7 s.
    const Messages third = client.Await(T_FC_EVENT_CHANGE_WEATHER);
    ASSERT_EQ(CountOf(third, T_FC_EVENT_CHANGE_WEATHER), 1u);
    const auto kills = OfType(third, T_FC_MONSTER_CHANGE_BODYCONDITION);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(IndexIn(*kills[0]), 10001);
    uint32_t low = 0;
    std::memcpy(&low, kills[0]->data() + 8, 4);
    EXPECT_EQ(low, 0x1008u);
    bool killed = false;
    for (const auto& message : third) {
        killed = killed || message.first == T_FC_MONSTER_CHANGE_BODYCONDITION;
        if (killed && message.first == T_FC_MONSTER_MOVE_OK) {
            EXPECT_EQ(IndexIn(message.second), 10002) << "a killed monster is not reported";
        }
    }
    // The next report after the marker: only the monster that stays.
    const Messages last = client.Await(T_FC_MONSTER_MOVE_OK);
    EXPECT_EQ(ReportedMonsters(last), std::vector<uint16_t>{10002});
    EXPECT_TRUE(OfType(last, T_FC_MOVE_OK).empty());
    // A silent pilot's move is not answered; the monster asked about next is.
    client.Send(T_FC_CHARACTER_GET_OTHER_MOVE, IndexBody(60));
    client.Send(T_FC_CHARACTER_GET_OTHER_INFO, IndexBody(10002));
    const Messages none = client.Await(T_FC_CHARACTER_GET_MONSTER_INFO_OK);
    EXPECT_EQ(CountOf(none, T_FC_CHARACTER_GET_MONSTER_INFO_OK), 1u);
    EXPECT_TRUE(OfType(none, T_FC_MOVE_OK).empty());

    server.Stop();
    unsetenv("YVEX_STANDIN_UNITS");
    std::remove(units.c_str());
    std::remove(options.keysPath.c_str());
    std::remove(options.logPath.c_str());
}

// The units held in front of the craft: a pilot 260 ahead along the craft's reported
// heading and 20 above, answered (with his brigade) when the client asks about him and
// deleted at his end; a monster created at its start in the same place; the lock-on
// requests and a dropped item's deletion logged with their fields.
TEST(StandinUnits, HoldsUnitsInFrontOfTheCraftAndLogsTheLockOn)
{
    const std::string dir = ::testing::TempDir();
    const std::string tag = std::to_string(std::random_device()());
    const std::string units = dir + "standin-ahead-" + tag + ".csv";
    const std::string ahead = dir + "standin-ahead-" + tag + "-ahead.csv";
    std::ofstream(units) << "map,3001,1\n";
    std::ofstream(ahead) << "# in front of the craft\n"
                            "ahead,64,3104,Corvin,4,7010010,7000030,260,20,0,0.9,9\n"
                            "ahead,10009,2000100,,,,,260,20,0.9,0\n";
    setenv("YVEX_STANDIN_UNITS", units.c_str(), 1);
    StandinOptions options = TestStandinOptions(dir + "standin-ahead-" + tag);
    options.ports[kLinkField] = 0;
    CStandinThread server;
    ASSERT_TRUE(server.Start(options)) << server.error();

    CStandinTestLink client(server.Port(kLinkField));
    ASSERT_TRUE(client.connected());
    // The own craft (index 77) at (1000, 50, 2000) heading along +x.
    std::vector<uint8_t> move = {77, 0, 200, 0, 0, 0};
    for (int v : {1000, 50, 2000, 1000, 0, 0, 0, 1000, 0})
        PutU16(move, uint16_t(int16_t(v)));
    client.Send(T_FC_MOVE, move);
    // What the stand-in sends comes on its own clock: each step waits until it has come
    // (a generous bound), and the checks read everything received so far, so a loaded
    // machine that brings two steps' messages together fails nothing.
    Messages all;
    ASSERT_TRUE(client.CollectUntil(&all, [](const Messages& m) { return !OfType(m, T_FC_MOVE_OK).empty(); }));
    const auto moves = OfType(all, T_FC_MOVE_OK);
    MoveInfo pilot;
    ASSERT_EQ(moves[0]->size(), sizeof pilot);
    std::memcpy(&pilot, moves[0]->data(), sizeof pilot);
    EXPECT_EQ(pilot.clientIndex, 64);
    EXPECT_EQ(pilot.position[0], 1260);
    EXPECT_EQ(pilot.position[1], 70);
    EXPECT_EQ(pilot.position[2], 2000);
    EXPECT_EQ(pilot.forward[0], 1000);

    client.Send(T_FC_CHARACTER_GET_OTHER_INFO, IndexBody(64));
    client.Send(T_FC_MOVE_LOCKON, {77, 0, 64, 0});
    client.Send(T_FC_MOVE_UNLOCKON, {77, 0, 64, 0});
    client.Send(T_FC_ITEM_DELETE_DROP_ITEM, {0x39, 0x30, 0, 0, 10, 0, 20, 0, 30, 0, 0, 0});
    ASSERT_TRUE(client.CollectUntil(
        &all, [](const Messages& m) { return !OfType(m, T_FC_CHARACTER_GET_OTHER_INFO_OK).empty(); }));
    const auto info = OfType(all, T_FC_CHARACTER_GET_OTHER_INFO_OK);
    ASSERT_EQ(info.size(), 1u);
    OtherCharacterInfo character;
    ASSERT_EQ(info[0]->size(), sizeof character);
    std::memcpy(&character, info[0]->data(), sizeof character);
    EXPECT_STREQ(character.name, "Corvin");
    EXPECT_EQ(character.influence, 4);
    EXPECT_EQ(character.render[kRenderPrimary], 7000030u);
    EXPECT_EQ(character.brigadeNumber, 9u) << "the row's brigade";

    // At 0.9 s the pilot goes and the monster comes where he stood, then moves.
    ASSERT_TRUE(client.CollectUntil(&all, [](const Messages& m) {
        return !OfType(m, T_FC_CHARACTER_DELETE_OTHER_INFO).empty() && !OfType(m, T_FC_MONSTER_CREATED).empty() &&
               !OfType(m, T_FC_MONSTER_MOVE_OK).empty();
    }));
    const auto deleted = OfType(all, T_FC_CHARACTER_DELETE_OTHER_INFO);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(*deleted[0], IndexBody(64));
    const auto created = OfType(all, T_FC_MONSTER_CREATED);
    ASSERT_EQ(created.size(), 1u);
    MonsterUnitInfo monster;
    std::memcpy(&monster, created[0]->data(), sizeof monster);
    EXPECT_EQ(monster.clientIndex, 10009);
    EXPECT_EQ(monster.monsterNumber, 2000100u);
    EXPECT_EQ(monster.position[0], 1260);
    // The pilot's answer came before he went.
    const auto first = [&](uint16_t type) {
        size_t i = 0;
        while (i < all.size() && all[i].first != type)
            ++i;
        return i;
    };
    EXPECT_LT(first(T_FC_CHARACTER_GET_OTHER_INFO_OK), first(T_FC_CHARACTER_DELETE_OTHER_INFO));

    server.Stop();
    std::ifstream logFile(options.logPath);
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("lock-on: 77 on 64"), std::string::npos) << log;
    EXPECT_NE(log.find("lock-on released: 77 on 64"), std::string::npos) << log;
    EXPECT_NE(log.find("drop item 12345 deleted at (10, 20, 30)"), std::string::npos) << log;
    unsetenv("YVEX_STANDIN_UNITS");
    std::remove(units.c_str());
    std::remove(ahead.c_str());
    std::remove(options.keysPath.c_str());
    std::remove(options.logPath.c_str());
}

}  // namespace
