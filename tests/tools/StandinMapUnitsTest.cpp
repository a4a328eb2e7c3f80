// The stand-in's unit play by map: a units file with a "map" row per map plays each client
// the units of the map its character entered. A test program of its own: the stand-in
// reads its accounts once per process, and this test logs in with accounts of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "handlers/MessageBodies.h"
#include "net/MessageTypes.h"
#include "tests/net/NetTestSupport.h"
#include "tests/tools/StandinTestLink.h"
#include "units/MonsterUnit.h"

namespace {

// A units file of two maps: a client whose character entered map 8001 meets that map's
// monsters, one that entered 3001 meets 3001's units, and a client that entered a map the
// file does not name (or started no game) meets the file's first map, as with a file of
// one map.
TEST(StandinMapUnits, PlaysTheUnitsOfTheMapEntered)
{
    const std::string dir = ::testing::TempDir();
    const std::string tag = std::to_string(std::random_device()());
    const std::string units = dir + "standin-maps-" + tag + ".csv";
    const std::string accounts = dir + "standin-maps-accounts-" + tag + ".csv";
    std::ofstream(units) << "map,3001,1\n"
                            "character,60,3101,Vega,2,1,0,7010010,7000010,7000110,0,0,20,100,50,20,\n"
                            "monster,10001,2000100,,,,,,,,,0,30,200,40,10,\n"
                            "# the tutorial map\n"
                            "map,8001,1\n"
                            "monster,18001,2005100,,,,,,,,,0,40,700,150,30,\n"
                            "monster,18002,2005100,,,,,,,,,600,0,300,200,40,\n";
    std::ofstream(accounts) << "cadet,sample,1004,0,2401,Tyro,1,1,8001,6298,500,3084,800,400,80,300\n"
                               "cadet,sample,1004,0,2402,Kestrel,16,3,3001,2450,310,2350,1000,450,100,400\n"
                               "cadet,sample,1004,0,2403,Pell,1,4,2001,5120,260,5120,1000,500,100,400\n";
    setenv("YVEX_STANDIN_UNITS", units.c_str(), 1);
    setenv("YVEX_STANDIN_ACCOUNTS", accounts.c_str(), 1);
    StandinOptions options = TestStandinOptions(dir + "standin-maps-" + tag);
    options.ports[kLinkField] = 0;
    CStandinThread server;
    ASSERT_TRUE(server.Start(options)) << server.error();

    struct Case {
        uint32_t character;   // 0: no login and no game start
        std::vector<uint32_t> monsters;
        bool pilotReported;   // character 60 of map 3001 reports its moves
    } cases[] = {
        {2401, {2005100, 2005100}, false},
        {2402, {2000100}, true},
        {2403, {2000100}, true},
        {0, {2000100}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        CStandinTestLink client(server.Port(kLinkField), 50);
        ASSERT_TRUE(client.connected());
        if (c.character != 0) {
            MsgFcConnectLogin login = {};
            std::memcpy(login.accountName, "cadet", 5);
            std::memcpy(login.secondText, "sample", 6);
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&login);
            client.Send(T_FC_CONNECT_LOGIN, std::vector<uint8_t>(bytes, bytes + sizeof login));
            ASSERT_EQ(CountOf(client.Await(T_FC_CONNECT_LOGIN_OK), T_FC_CONNECT_LOGIN_OK), 1u);
            std::vector<uint8_t> start(8, 0);
            std::memcpy(start.data() + 4, &c.character, 4);
            client.Send(T_FC_CHARACTER_GAMESTART, start);
            ASSERT_EQ(client.AwaitBodies(T_FC_CHARACTER_GAMESTART_OK).size(), 1u);
        }
        client.Send(T_FC_MOVE, OwnCraftReport());
        bool pilotReported = false;
        std::vector<uint32_t> created;
        // The monsters come at once, then the play's first report: each unit's position, the
        // pilot's before the monsters' (rows in file order).
        for (const auto& message : client.Await(T_FC_MONSTER_MOVE_OK, c.monsters.size())) {
            pilotReported = pilotReported || message.first == T_FC_MOVE_OK;
            if (message.first != T_FC_MONSTER_CREATED)
                continue;
            MonsterUnitInfo monster;
            ASSERT_EQ(message.second.size(), sizeof monster);
            std::memcpy(&monster, message.second.data(), sizeof monster);
            created.push_back(monster.monsterNumber);
        }
        EXPECT_EQ(created, c.monsters);
        EXPECT_EQ(pilotReported, c.pilotReported);
    }

    server.Stop();
    unsetenv("YVEX_STANDIN_UNITS");
    unsetenv("YVEX_STANDIN_ACCOUNTS");
    std::remove(units.c_str());
    std::remove(accounts.c_str());
    std::remove(options.keysPath.c_str());
    std::remove(options.logPath.c_str());
}

}  // namespace
