// Formations, the target menu and duels in the running application against the native
// stand-in under Wine, with real keys and clicks. Lyra, who commands brigade 7, Alt-clicks
// Wingman: the target menu shows its seven entries in their order (no formation entry
// while she leads none), and its duel row asks for a duel that Wingman accepts. His own
// duel request then opens its question, whose OK button sends the acceptance. Then the formation page creates a formation and invites Wingman,
// who calls for help on another map (his name in the question, his number in its answer)
// and shows in the HUD member list with his HP bar; as her brigade's commander she asks for
// a brigade battle from the chat, and party chat "#hi" goes to the formation and comes back
// as its line. The chat keeps its "#" for the next line, so a
// backspace clears it before "/formcall", whose question's OK opens a formation call
// through the voice program; the Z key talks in it. Then the server moves her into Wingman's former
// formation, whose members she asks for; its leader Wingman shows in the list and keeps
// his leader mark when he logs in again. Her brigade page works through real clicks too:
// a rank chooser's entry changes Wingman's rank, the mark button uploads a mark file that
// comes back and shows, and once expelled she founds a new brigade through box 9. Last,
// F2 beside Wingman starts formation flight in his formation (shape 1, Vega in slot 1,
// Lyra in slot 2): while he flies his curve both hold their slots around him, Vega drawn
// where her slot lies on the screen, and Lyra's position reports keep her slot's offset
// from him, as the stand-in, playing him, sees them.
#include "tests/frontend/ClientRoad.h"
#include "tests/interface/UiTestSupport.h"
#include "tests/support/BrigadeMarkBitmap.h"
#include "tests/support/HeldCraftClient.h"
#include "tests/support/NativeTools.h"
#include "tests/support/StandinLauncher.h"
#include "tests/support/Xdotool.h"

#include "core/app/GameApp.h"
#include "gamedata/FormationManager.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "windows/community/BrigadeWindow.h"
#include "windows/community/CommunityWindow.h"
#include "world/Scene.h"
#include "core/services/GameRules.h"
#include "tools/databuilder/ModelWriter.h"
#include "tools/databuilder/Painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace FormationClientTest {

constexpr int W = ClientTestHarness::kWidth, H = ClientTestHarness::kHeight;
constexpr uint16_t kWingmanIndex = 63;
// Vega, the other pilot of Wingman's formation (data/sample/standin/formation.csv), flies
// an M-Gear, whose model is a cyan box here (the field has none; the HUD's few cyan bars
// lie away from where she is looked for).
constexpr uint16_t kVegaIndex = 60;
constexpr uint32_t kVegaNumber = 3101;
constexpr uint16_t kMGear = 0x0010;
constexpr uint32_t kVegaColour = 0xFF00FFFF;

// Her box's faces, lit or in shade.
bool IsVegaColour(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r < 40 && g > 50 && b > 50 && std::abs(g - b) < 30;
}

// The centre of Vega's pixels within 60 pixels of a screen point; false when hardly any
// are there.
bool VegaCentreNear(const std::vector<uint32_t>& p, int px, int py, int* cx, int* cy)
{
    long sx = 0, sy = 0, n = 0;
    for (int y = std::max(0, py - 60); y < std::min(H, py + 60); ++y)
        for (int x = std::max(0, px - 60); x < std::min(W, px + 60); ++x)
            if (IsVegaColour(p[size_t(y) * W + x])) {
                sx += x;
                sy += y;
                ++n;
            }
    if (n < 30)
        return false;
    *cx = int(sx / n);
    *cy = int(sy / n);
    return true;
}

// The model of Vega's gear as a box of her colour, over the sample's archive; and no model
// for Lyra's own craft (a B-Gear in Light Plating), which would hide the formation ahead of
// the camera behind it.
bool WriteVegaModel(const std::string& folder)
{
    char own[32];
    std::snprintf(own, sizeof own, "\\Res-Obj\\%08u.obj", GetUnitModelNumber(0, 7010010, 0x0001, 0));
    if (!DeleteFileA((folder + own).c_str()))
        return false;
    namespace mw = modelwriter;
    mw::Material skin;
    skin.texture = "skin.bmp";
    mw::Model model;
    mw::Frame frame;
    frame.name = "Body";
    frame.meshes.push_back(mw::MakeBox("BodyMesh", {0, 0, 0}, {8, 8, 8}, skin));
    model.frames.push_back(frame);
    CArchiveWriter archive;
    if (!mw::AddModel(&archive, model, {{"skin.bmp", WriteBmp32(CPainter(8, 8, kVegaColour))}}))
        return false;
    char name[32];
    std::snprintf(name, sizeof name, "\\Res-Obj\\%08u.obj", GetUnitModelNumber(0, 0, kMGear, 0));
    return archive.WriteFile(folder + name);
}

// A line of the stand-in's formation log: where Lyra's report lay in Wingman's frame.
struct SlotOffset {
    float forward, side, up;
};
std::vector<SlotOffset> FormationOffsets(const std::string& log)
{
    std::vector<SlotOffset> out;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find("formation flight: 2001 at (");
        SlotOffset o{};
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at, "formation flight: 2001 at (%f, %f, %f) of leader 3104", &o.forward,
                        &o.side, &o.up) == 3)
            out.push_back(o);
    }
    return out;
}

// The target menu's entry pictures in state 0 (data/sample/interface/community.txt), by
// entry: 0 friend, 1 brigade, 2 formation, 3 duel, 4 trade, 5 information, 6 voice, 7 whisper.
constexpr uint32_t kEntry[8] = {0x8C2A2A, 0x8C732A, 0x5B8C2A, 0x2A8C42, 0x2A8C8C, 0x2A428C, 0x5B2A8C, 0x8C2A73};
// From the top: information, friend, duel, trade, voice, whisper, brigade.
constexpr int kMenuOrder[7] = {5, 0, 3, 4, 6, 7, 1};
// The HUD member list's HP bar (pframe_h) and the formation chat line's colour.
constexpr uint32_t kHpBar = 0xE03030;
constexpr uint32_t kFormationLine = 0x82FF85;
// Where the leader's " @" stands after "Wingman" in the HUD member list.
constexpr int kLeaderMarkX = 62;

std::string Hex(const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = static_cast<const uint8_t*>(data)[i];
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

std::vector<uint8_t> Name(const char* name, size_t size)
{
    std::vector<uint8_t> field(size, 0);
    std::memcpy(field.data(), name, std::strlen(name));
    return field;
}

// The stand-in's first formation id, the own character's number, Wingman's former
// formation and the sample map.
constexpr uint64_t kCreated = 0x0000770000000001ULL;
constexpr uint32_t kLyra = 2001;
constexpr uint64_t kFormer = 0x0000990000000005ULL;
constexpr uint16_t kMap = 3001, kChannel = 1;

// Wingman's duel request once the test has looked at the menu; his HP once he has joined;
// his former formation at the end.
std::string Script()
{
    const uint32_t wingman = 3104, hpMax = 1000;
    const float hp = 500.0f;
    std::string hpBody = Hex(&wingman, 4) + Hex(&hpMax, 2) + "0000" + Hex(&hp, 4);
    return "field wait-file duel.go\n"
           "field send T_FC_BATTLE_REQUEST_P2P_PK_OK " + Hex(&kWingmanIndex, 2) + "\n"
           "field wait-file hp.go\n"
           "field send T_FC_PARTY_UPDATE_MEMBER_INFO_HP " + hpBody + "\n" +
           // The server puts Lyra out of her formation and into Wingman's former one, whose
           // members she then asks for; Wingman logs in again.
           "im wait-file lead.go\n"
           "im send T_IC_PARTY_LEAVE_OK " + Hex(&kCreated, 8) + Hex(&kLyra, 4) + "00000000\n"
           "im sleep 300\n"
           "im send T_IC_PARTY_PUT_LAST_PARTY_INFO " + Hex(&kFormer, 8) + "\n"
           "im wait-for T_IC_PARTY_GET_ALL_MEMBER\n"
           "im sleep 300\n"
           "im send T_IC_PARTY_MEMBER_REJOINED " + Hex(&wingman, 4) + Hex(&kMap, 2) + Hex(&kChannel, 2) + "\n"
           // Her brigade expels her.
           "im wait-file ban.go\n"
           "im send T_IC_GUILD_BAN_MEMBER_OK " + Hex(&kLyra, 4) + "\n";
}

class Client : public HeldCraftClient {
public:
    Client() : HeldCraftClient("community") {}

    bool Logged(const std::string& text, size_t count = 1) const
    {
        const std::string log = Log();
        size_t found = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++found;
        return found >= count;
    }
    void Touch(const char* name) const { std::ofstream(work + "/" + name) << "go\n"; }
    void WriteFile(const char* name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(work + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    CBrigadeWindow* Brigade() const
    {
        const CMainInterface* hud = app.interfaceRoot != nullptr ? app.interfaceRoot->mainInterface : nullptr;
        return hud != nullptr && hud->communityWindow != nullptr ? hud->communityWindow->brigadePage.get() : nullptr;
    }
    bool WaitLogged(const std::string& text, DWORD timeoutMs = 20000, size_t count = 1)
    {
        return StepUntil([&] { return Logged(text, count); }, timeoutMs);
    }
    CMessageBox* Box(int kind) const
    {
        if (g_pMessageBoxManager == nullptr)
            return nullptr;
        for (CMessageBox* box : g_pMessageBoxManager->boxes)
            if (box->kind == kind)
                return box;
        return nullptr;
    }
    // A click on the OK button of an open box.
    bool ClickOk(int kind)
    {
        if (!StepUntil([&] { return Box(kind) != nullptr; }, 10000))
            return false;
        for (int i = 0; i < 5; ++i)
            Step();
        const CMessageBox* box = Box(kind);
        return MoveCursorStepping(box->x + box->width / 2 - 20, box->y + box->height - 27, " click 1");
    }
    // The bodies, in hex, of the messages of `type` the client sent, oldest first.
    std::vector<std::string> SentBodies(uint16_t type) const
    {
        char needle[16];
        std::snprintf(needle, sizeof needle, "(0x%04X) ", type);
        std::vector<std::string> found;
        std::istringstream lines(Log());
        std::string line;
        while (std::getline(lines, line)) {
            const size_t at = line.find(needle);
            const size_t colon = line.find(": ", at);
            if (at != std::string::npos && line.find("<- ") < at && colon != std::string::npos)
                found.push_back(line.substr(std::min(line.size(), colon + 2 + 4)));
        }
        return found;
    }
    std::string VoiceLog() const { return ReadTextFile(work + "/voicestandin.log"); }
    bool WaitVoice(const std::string& text, DWORD timeoutMs = 10000)
    {
        return StepUntil([&] { return VoiceLog().find(text) != std::string::npos; }, timeoutMs);
    }
    // The body of the last logged message of that name, as the stand-in logged it.
    std::vector<uint8_t> LastBody(const std::string& name) const
    {
        const std::vector<std::vector<uint8_t>> bodies = Bodies(Log(), name);
        return bodies.empty() ? std::vector<uint8_t>() : bodies.back();
    }
    COtherCharacter* Wingman() const
    {
        if (app.scene == nullptr)
            return nullptr;
        const auto found = app.scene->characters.find(kWingmanIndex);
        return found != app.scene->characters.end() ? found->second : nullptr;
    }
};

TEST(FormationClient, TargetMenuDuelAndAFormationWithWingman)
{
    Client client;
    CGameApp& app = client.app;
    ClientRunSetup setup;
    const std::string source = TestEnv("YVEX_SOURCE_DIR");
    // Wingman on a small circle; Vega of his formation on hers, far behind the craft.
    const std::string units = client.WritePlayFile("formation-units.csv",
                                                   "map,3001,1\n"
                                                   "character,63,3104,Wingman,2,1,0,7010010,7000010,0,0,0,60,-260,10,30,\n"
                                                   "character,60,3101,Vega,2,16,0,7010020,7000010,0,0,0,60,-1400,10,30,\n");
    // A formation member's call for help, once the test says so.
    const std::string items =
        client.WritePlayFile("formation-items.csv", "send,help.go,0x3D10,member,u32:20000,u16:1,u16:2\n");
    setup.standin.environment = {{"YVEX_STANDIN_SOCIAL", source + "/data/sample/standin/social.csv"},
                                 {"YVEX_STANDIN_BRIGADE", source + "/data/sample/standin/brigade.csv"},
                                 {"YVEX_STANDIN_FORMATION", source + "/data/sample/standin/formation.csv"},
                                 {"YVEX_STANDIN_UNITS", units},
                                 {"YVEX_STANDIN_ITEMS", items}};
    setup.standin.script = Script();
    // The project's voice program stands in the client's voice folder; Vega's model is a
    // box, the own craft has none.
    setup.standin.prepare = [](const std::string&, const std::string& folder, std::string* reason) {
        if (!WriteVegaModel(folder)) {
            *reason = "the craft models could not be prepared";
            return false;
        }
        return InstallVoiceStandin(folder, reason);
    };
    std::string why;
    ASSERT_TRUE(client.Start("formation-client", setup, &why)) << why;
    client.UseInterfacePictures();
    // Through the select screen's own hook, which also gives the chat its sender name.
    ClientTestHarness::EntryOptions entry;
    entry.throughSelectHook = true;
    ASSERT_TRUE(client.Enter(&why, entry)) << why;
    ASSERT_TRUE(client.WaitLogged("-> T_IC_GUILD_GET_GUILD_INFO_OK (0x8203)", 30000)) << client.Log();
    CMainInterface& hud = *app.interfaceRoot->mainInterface;

    // Wingman flies his circle behind the entry point: the craft is held behind him,
    // facing his way, so that he is in view.
    ASSERT_TRUE(client.StepUntil([&] { return client.Wingman() != nullptr; }, 30000)) << "Wingman never came";
    const Vec3 at = client.Wingman()->position;
    client.Hold(at.x, at.y + 40.0f, at.z - 380.0f);
    ASSERT_TRUE(client.StepUntil([&] { return client.Wingman() != nullptr && client.Wingman()->onScreen > 0; }, 30000))
        << "Wingman is not on the screen";
    for (int i = 0; i < 10; ++i)
        client.Step();

    // Alt and a click on Wingman: the menu's column at the pointer, seven entries.
    const int wx = int(client.Wingman()->screenX), wy = int(client.Wingman()->screenY);
    ASSERT_TRUE(client.MoveCursor(wx, wy));
    ASSERT_TRUE(Xdotool(kClientFocus + "keydown alt"));
    ASSERT_TRUE(client.MoveCursorStepping(wx, wy, " click 1"));
    const bool opened = client.StepUntil([&] { return hud.targetMenuShown != 0; }, 8000);
    Xdotool(kClientFocus + "keyup alt");
    ASSERT_TRUE(opened) << "no target menu at (" << wx << ", " << wy << ")";
    for (int i = 0; i < 3; ++i)
        client.Step();
    const std::vector<uint32_t> menu = client.Capture("formation-target-menu");
    for (int k = 0; k < 7; ++k)
        EXPECT_LE(ChannelDistance(PixelAt(menu, wx + 38, wy + 18 * k + 9), kEntry[kMenuOrder[k]]), 8)
            << "row " << k << " shows entry " << kMenuOrder[k];
    EXPECT_GT(ChannelDistance(PixelAt(menu, wx + 38, wy + 18 * 7 + 9), kEntry[2]), 8) << "no formation entry";
    // The duel row asks the server for a duel with Wingman's index, which the stand-in's
    // Wingman accepts.
    ASSERT_TRUE(client.MoveCursorStepping(wx + 38, wy + 18 * 2 + 9, " click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return hud.targetMenuShown == 0; }, 5000));
    ASSERT_TRUE(client.WaitLogged("<- T_FC_BATTLE_REQUEST_P2P_PK (0x310D)")) << client.Log();
    EXPECT_EQ(client.LastBody("T_FC_BATTLE_REQUEST_P2P_PK"), (std::vector<uint8_t>{kWingmanIndex, 0}));
    ASSERT_TRUE(client.WaitLogged("-> T_FC_BATTLE_ACCEPT_REQUEST_P2P_PK_OK (0x3110)")) << client.Log();

    // Wingman's duel request: box 33 names him; its OK sends the acceptance with his index.
    client.Touch("duel.go");
    ASSERT_TRUE(client.WaitLogged("-> T_FC_BATTLE_REQUEST_P2P_PK_OK (0x310E)")) << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return client.Box(33) != nullptr; }, 10000));
    EXPECT_STREQ(client.Box(33)->text, "Do you want to duel with Wingman?");
    ASSERT_TRUE(client.ClickOk(33));
    ASSERT_TRUE(client.WaitLogged("<- T_FC_BATTLE_ACCEPT_REQUEST_P2P_PK (0x310F)")) << client.Log();
    EXPECT_EQ(client.LastBody("T_FC_BATTLE_ACCEPT_REQUEST_P2P_PK"), (std::vector<uint8_t>{kWingmanIndex, 0}));
    EXPECT_EQ(client.Box(33), nullptr);

    // F7 on the stopped craft, the formation tab, create: box 0's OK sends the creation.
    app.ship->manualStop = 1;
    ASSERT_TRUE(client.MoveCursor(W / 2, H / 3));
    ASSERT_TRUE(Xdotool(kClientFocus + "key F7"));
    ASSERT_TRUE(client.StepUntil([&] { return hud.left.type == 3 && hud.left.sliding == 0; }, 8000));
    const int T = hud.left.y;

    // The brigade tab: Lyra commands Iron Wake, whose rows are Lyra, Wingman and Rook.
    ASSERT_TRUE(client.MoveCursorStepping(127, T + 37, " click 1"));
    ASSERT_TRUE(client.StepUntil(
        [&] { return hud.communityWindow->currentPage == CCommunityWindow::kBrigadePage; }, 5000));
    ASSERT_TRUE(client.StepUntil([&] { return client.Brigade()->Members().size() == 3; }, 5000));
    CBrigadeWindow& brigade = *client.Brigade();
    ASSERT_EQ(brigade.rankBoxes.size(), size_t(CBrigadeWindow::kRows)) << "no rank choosers";
    // Wingman's rank chooser (row 1) opens on a click; its sixth line, rank 5, asks the
    // server for that rank, whose answer the page keeps.
    const int rankBox = T + 74 + 17;
    ASSERT_TRUE(client.MoveCursorStepping(150, rankBox + 7, " click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return brigade.rankBoxes[1]->IsOpen(); }, 5000)) << "the chooser stays shut";
    ASSERT_TRUE(client.MoveCursorStepping(150, rankBox + 15 * 6 + 7, " click 1"));
    ASSERT_TRUE(client.WaitLogged("<- T_IC_GUILD_SET_RANK (0x821D)")) << client.Log();
    EXPECT_EQ(client.LastBody("T_IC_GUILD_SET_RANK"), (std::vector<uint8_t>{0x20, 0x0C, 0, 0, 5, 0, 0, 0}));
    ASSERT_TRUE(client.WaitLogged("-> T_IC_GUILD_SET_RANK_OK (0x821E)")) << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return brigade.FindMember(3104)->rank == 5; }, 5000));
    EXPECT_FALSE(brigade.rankBoxes[1]->IsOpen());

    // The mark button's box takes a file of the game folder: the 918-byte BMP goes up
    // whole, comes back as the brigade's next mark and shows at (21, T + 53) in its colour.
    const uint32_t markColour = 0x20D0F0;
    const std::vector<uint8_t> mark = MarkBitmap(markColour);
    ASSERT_EQ(mark.size(), 918u);
    client.WriteFile("newmark.bmp", mark);
    EXPECT_LT(CountPixelsNear(client.Capture("brigade-page"), 21, T + 53, 45, T + 65, markColour, 24), 20);
    ASSERT_TRUE(client.MoveCursorStepping(73, T + 239, " click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return client.Box(10) != nullptr; }, 5000)) << "no mark box";
    ASSERT_TRUE(Xdotool(kClientFocus + "type --delay 60 newmark.bmp"));
    ASSERT_TRUE(Xdotool(kClientFocus + "key Return"));
    ASSERT_TRUE(client.WaitLogged("<- T_IC_GUILD_SET_GUILD_MARK (0x821B)")) << client.Log();
    std::vector<uint8_t> upload = {0x96, 0x03, 0, 0};
    upload.insert(upload.end(), mark.begin(), mark.end());
    EXPECT_EQ(client.LastBody("T_IC_GUILD_SET_GUILD_MARK"), upload);
    // The answer carries the version and the byte count before the 918 bytes; what it
    // brings back shows on the page.
    ASSERT_TRUE(client.WaitLogged("-> T_IC_GUILD_SET_GUILD_MARK_OK (0x821C) 926 bytes")) << client.Log();
    std::vector<uint32_t> marked;
    EXPECT_TRUE(client.StepUntil(
        [&] {
            marked = client.Capture("brigade-mark");
            return CountPixelsNear(marked, 21, T + 53, 45, T + 65, markColour, 24) > 200;
        },
        10000))
        << "the new mark at (21, T + 53)";

    ASSERT_TRUE(client.MoveCursorStepping(35, T + 37, " click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return hud.communityWindow->currentPage == 0; }, 5000));
    ASSERT_TRUE(client.MoveCursorStepping(30, T + 220, " click 1"));
    ASSERT_TRUE(client.ClickOk(0));
    ASSERT_TRUE(client.WaitLogged("<- T_IC_PARTY_CREATE (0x8300)")) << client.Log();
    const uint32_t own = app.ship->character.characterUniqueNumber;
    EXPECT_EQ(client.LastBody("T_IC_PARTY_CREATE"),
              (std::vector<uint8_t>{uint8_t(own), uint8_t(own >> 8), uint8_t(own >> 16), uint8_t(own >> 24)}));
    ASSERT_TRUE(client.StepUntil([&] { return app.ship->formation->role == 1; }, 10000)) << client.Log();

    // Invite: box 7 takes the name; Enter sends the 22-byte invitation.
    ASSERT_TRUE(client.MoveCursorStepping(60, T + 220, " click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return client.Box(7) != nullptr; }, 5000));
    ASSERT_TRUE(Xdotool(kClientFocus + "type --delay 60 Wingman"));
    ASSERT_TRUE(Xdotool(kClientFocus + "key Return"));
    ASSERT_TRUE(client.WaitLogged("<- T_FC_PARTY_REQUEST_INVITE (0x3C01)")) << client.Log();
    EXPECT_EQ(client.LastBody("T_FC_PARTY_REQUEST_INVITE"), Name("Wingman", 20));
    ASSERT_TRUE(client.WaitLogged("-> T_IC_PARTY_ACCEPT_INVITE_OK (0x8301)")) << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return app.ship->formation->Members().size() == 1; }, 10000));

    // Wingman, now of her formation, calls for help on another map: box 97 names him, and
    // its OK answers with his number and the call's two values.
    client.Touch("help.go");
    ASSERT_TRUE(client.StepUntil([&] { return client.Box(97) != nullptr; }, 10000)) << client.Log();
    EXPECT_STREQ(client.Box(97)->text,
                 "Wingman has requested to receive help for his/her mission on another map.  Do you accept?");
    ASSERT_TRUE(client.ClickOk(97));
    ASSERT_TRUE(client.WaitLogged("<- T_FC_QUEST_REQUEST_PARTY_WARP_ACK (0x3D11)")) << client.Log();
    EXPECT_EQ(client.LastBody("T_FC_QUEST_REQUEST_PARTY_WARP_ACK"), (std::vector<uint8_t>{0x20, 0x0C, 0, 0, 1, 0, 2, 0}));
    EXPECT_EQ(client.Box(97), nullptr);

    // F7 again: the panel goes and the HUD list shows Wingman's frame with half his HP.
    ASSERT_TRUE(Xdotool(kClientFocus + "key F7"));
    ASSERT_TRUE(client.StepUntil([&] { return hud.left.type == 0 && hud.left.state == 3; }, 8000));
    client.Touch("hp.go");
    ASSERT_TRUE(client.WaitLogged("-> T_FC_PARTY_UPDATE_MEMBER_INFO_HP (0x3C0C)")) << client.Log();
    for (int i = 0; i < 5; ++i)
        client.Step();
    const std::vector<uint32_t> list = client.Capture("formation-hud-list");
    EXPECT_GT(CountPixelsNear(list, 6, 191, 56, 195, kHpBar, 40), 150) << "the left half of the HP bar at (6, 191)";
    EXPECT_LT(CountPixelsNear(list, 60, 191, 106, 195, kHpBar, 40), 10) << "the right half is empty";
    EXPECT_GT(CountPixelsNear(list, 5, 174, 90, 188, 0xDEDEDE, 40), 15) << "Wingman's name at (5, 174)";

    // As the commander of Iron Wake, "/brigbattle Red Sun" in the chat asks for a brigade
    // battle: T_FC_REQUEST_REQUEST {0, the name in 20 bytes, kind 6, 0}.
    ASSERT_TRUE(Xdotool(kClientFocus + "key Return"));
    for (int i = 0; i < 5; ++i)
        client.Step();
    ASSERT_TRUE(Xdotool(kClientFocus + "type --delay 60 '/brigbattle Red Sun'"));
    ASSERT_TRUE(Xdotool(kClientFocus + "key Return"));
    ASSERT_TRUE(client.WaitLogged("<- T_FC_REQUEST_REQUEST (0x3F00)")) << client.Log();
    std::vector<uint8_t> battle = {0, 0};
    const std::vector<uint8_t> redSun = Name("Red Sun", 20);
    battle.insert(battle.end(), redSun.begin(), redSun.end());
    battle.insert(battle.end(), {6, 0});
    EXPECT_EQ(client.LastBody("T_FC_REQUEST_REQUEST"), battle);

    // Party chat in the formation: "#hi" goes out as 0x8104 and comes back as "#[Lyra] hi".
    const int before = CountPixelsNear(list, 5, 440, 420, 562, kFormationLine, 20);
    ASSERT_TRUE(Xdotool(kClientFocus + "key Return"));
    for (int i = 0; i < 5; ++i)
        client.Step();
    ASSERT_TRUE(Xdotool(kClientFocus + "type --delay 60 '#hi'"));
    ASSERT_TRUE(Xdotool(kClientFocus + "key Return"));
    ASSERT_TRUE(client.WaitLogged("<- T_IC_CHAT_PARTY (0x8104)")) << client.Log();
    std::vector<uint8_t> said = Name("Lyra", 20);
    said.insert(said.end(), {3, 'h', 'i', 0});
    EXPECT_EQ(client.LastBody("T_IC_CHAT_PARTY"), said);
    ASSERT_TRUE(client.WaitLogged("-> T_IC_CHAT_PARTY (0x8104)")) << client.Log();
    std::vector<uint32_t> echoed;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            echoed = client.Capture("formation-chat");
            return CountPixelsNear(echoed, 5, 440, 420, 562, kFormationLine, 20) > before + 25;
        },
        10000))
        << "no \"#[Lyra] hi\" line in 0x82FF85";

    // The chat gives the kept "#" back as the next line's start; a backspace clears it, so
    // that "/formcall" is the formation call's command. Its question (box 51) and OK:
    // 0xD080 {1} asks the server, whose 0xD081 {1} has the voice program open the call
    // (672: own number, group setting 50, own name, 0, formation number); its report goes
    // back as 0xD082 {1}.
    ASSERT_TRUE(client.StepUntil([&] { return app.voiceChat.state == 0; }, 20000))
        << "voice state " << app.voiceChat.state << "\n" << client.VoiceLog();
    ASSERT_TRUE(Xdotool(kClientFocus + "key Return"));
    for (int i = 0; i < 5; ++i)
        client.Step();
    ASSERT_EQ(std::string(app.chatEdit.text), "#");
    ASSERT_TRUE(Xdotool(kClientFocus + "key BackSpace"));
    for (int i = 0; i < 3; ++i)
        client.Step();
    ASSERT_TRUE(Xdotool(kClientFocus + "type --delay 60 /formcall"));
    ASSERT_TRUE(Xdotool(kClientFocus + "key Return"));
    ASSERT_TRUE(client.StepUntil([&] { return client.Box(51) != nullptr; }, 10000))
        << "no formation call question; party chat: " << client.SentBodies(0x8104).size();
    EXPECT_STREQ(client.Box(51)->text, "Do you want to communicate within your formation?");
    EXPECT_EQ(client.SentBodies(0x8104).size(), 1u) << "\"/formcall\" went out as party chat";
    ASSERT_TRUE(client.ClickOk(51));
    ASSERT_TRUE(client.WaitLogged("(0xD080)")) << client.Log();
    EXPECT_EQ(client.SentBodies(0xD080), std::vector<std::string>{"01"});
    ASSERT_TRUE(client.WaitVoice("command 672 ")) << client.VoiceLog();
    const uint32_t setting = 50;
    EXPECT_NE(client.VoiceLog().find("command 672 " + Hex(&kLyra, 4) + Hex(&setting, 4) +
                                     Hex(Name("Lyra", 20).data(), 20) + "00000000" + Hex(&kCreated, 8)),
              std::string::npos)
        << client.VoiceLog();
    ASSERT_TRUE(client.StepUntil([&] { return client.SentBodies(0xD082).size() == 1; }, 10000)) << client.Log();
    EXPECT_EQ(client.SentBodies(0xD082)[0], "01");
    // Z held and let go on the craft: the program is told to talk (676) and to stop (677).
    ASSERT_TRUE(Xdotool(kClientFocus + "keydown z"));
    const bool talking = client.WaitVoice("command 676");
    ASSERT_TRUE(Xdotool(kClientFocus + "keyup z"));
    ASSERT_TRUE(talking) << client.VoiceLog();
    ASSERT_TRUE(client.WaitVoice("command 677")) << client.VoiceLog();

    // Out of her own formation and into Wingman's: the client asks for its members, and
    // Wingman, its leader, shows in the HUD list.
    client.Touch("lead.go");
    ASSERT_TRUE(client.WaitLogged("<- T_IC_PARTY_GET_ALL_MEMBER (0x8304)")) << client.Log();
    const uint8_t* former = reinterpret_cast<const uint8_t*>(&kFormer);
    EXPECT_EQ(client.LastBody("T_IC_PARTY_GET_ALL_MEMBER"), std::vector<uint8_t>(former, former + 8));
    ASSERT_TRUE(client.WaitLogged("-> T_IC_PARTY_PUT_ALL_MEMBER (0x8305)")) << client.Log();
    ASSERT_TRUE(client.WaitLogged("-> T_IC_PARTY_MEMBER_REJOINED (0x8316)")) << client.Log();
    const CFormationManager& formation = *app.ship->formation;
    ASSERT_TRUE(client.StepUntil([&] { return formation.role == 2 && formation.Members().size() == 2; }, 10000));
    EXPECT_EQ(formation.formationId, kFormer);
    EXPECT_EQ(formation.leaderNumber, 3104u);
    // Vega flies in it too, in the scene with the craft; the leader's flight shape is 1.
    EXPECT_EQ(formation.Members()[1]->number, kVegaNumber);
    EXPECT_EQ(formation.Members()[1]->state, 2);
    ASSERT_TRUE(client.StepUntil([&] { return formation.shape == 1; }, 10000)) << client.Log();
    for (int i = 0; i < 5; ++i)
        client.Step();
    const std::vector<uint32_t> led = client.Capture("formation-hud-leader");
    EXPECT_GT(CountPixelsNear(led, 5, 174, 90, 188, 0xDEDEDE, 40), 15) << "Wingman's name at (5, 174)";
    // Logged in again, the leader keeps his leader state and its " @" after his name.
    EXPECT_EQ(formation.Members()[0]->state, 1);
    EXPECT_GT(CountPixelsNear(led, kLeaderMarkX, 174, kLeaderMarkX + 16, 188, 0xDEDEDE, 40), 10)
        << "\" @\" after Wingman";

    // Expelled from her brigade, Lyra founds another: box 9's " Nova Wing " goes out with
    // its blanks cut, zero-padded to 30 bytes.
    client.Touch("ban.go");
    ASSERT_TRUE(client.WaitLogged("-> T_IC_GUILD_BAN_MEMBER_OK (0x820D)")) << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return !client.Brigade()->HasBrigade(); }, 5000));
    ASSERT_TRUE(Xdotool(kClientFocus + "key F7"));
    ASSERT_TRUE(client.StepUntil([&] { return hud.left.type == 3 && hud.left.sliding == 0; }, 8000));
    const int top = hud.left.y;
    ASSERT_TRUE(client.MoveCursorStepping(127, top + 37, " click 1"));
    ASSERT_TRUE(client.StepUntil(
        [&] { return hud.communityWindow->currentPage == CCommunityWindow::kBrigadePage; }, 5000));
    ASSERT_TRUE(client.MoveCursorStepping(30, top + 239, " click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return client.Box(9) != nullptr; }, 5000)) << "no creation box";
    ASSERT_TRUE(Xdotool(kClientFocus + "type --delay 60 ' Nova Wing '"));
    ASSERT_TRUE(Xdotool(kClientFocus + "key Return"));
    ASSERT_TRUE(client.WaitLogged("<- T_IC_GUILD_CREATE (0x8200)")) << client.Log();
    EXPECT_EQ(client.LastBody("T_IC_GUILD_CREATE"), Name("Nova Wing", 30));
    ASSERT_TRUE(client.WaitLogged("-> T_IC_GUILD_CREATE_OK (0x8201)")) << client.Log();

    // Formation flight in Wingman's formation. F2 near him asks for a flight position; the
    // stand-in, as the leader, numbers Vega 1 and Lyra 2. The craft is let go.
    CPlayerShip& ship = *app.ship;
    COtherCharacter* vega = nullptr;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            const auto found = app.scene->characters.find(kVegaIndex);
            vega = found != app.scene->characters.end() ? found->second : nullptr;
            return vega != nullptr && client.Wingman() != nullptr;
        },
        10000));
    const Vec3 leaderAt = client.Wingman()->position;
    client.Hold(leaderAt.x, leaderAt.y, leaderAt.z - 120.0f);
    ASSERT_TRUE(client.MoveCursor(W / 2, H / 2));
    for (int i = 0; i < 5; ++i)
        client.Step();
    ASSERT_TRUE(Xdotool(kClientFocus + "key F2"));
    ASSERT_TRUE(client.WaitLogged("<- T_IC_PARTY_GET_FLIGHT_POSITION (0x8310)")) << client.Log();
    EXPECT_EQ(client.LastBody("T_IC_PARTY_GET_FLIGHT_POSITION"),
              (std::vector<uint8_t>{uint8_t(kLyra), uint8_t(kLyra >> 8), 0, 0}));
    client.held = false;
    ASSERT_TRUE(client.WaitLogged("-> T_IC_PARTY_ALL_FLIGHT_POSITION (0x8318)")) << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return formation.ownSlot == 2; }, 10000));
    ASSERT_EQ(formation.IsFormationFlight(), 1);
    ASSERT_EQ(app.ship->formation->FindMember(kVegaNumber)->inFlight, 1);
    EXPECT_EQ(app.ship->formation->FindMember(kVegaNumber)->slot, 1);
    // The craft comes from where it was held into its slot: its reports settle on the slot
    // within about half a second of the flight's start, so the judged ones begin after 1.5
    // seconds of the client's frames.
    for (int i = 0; i < 30; ++i)
        client.Step();
    const size_t logFrom = client.Log().size();

    // Frame by frame, while Wingman flies on along his circle: Lyra's craft stands on slot
    // 2 of shape 1 (30 behind him), Vega on slot 1 (15 behind, 20 to his side), both
    // heading his way, whatever Vega's own reports say.
    auto headingOf = [](const Vec3& f) { return std::atan2(f.x, f.z); };
    const float startHeading = headingOf(client.Wingman()->direction);
    float turned = 0.0f, ownError = 0.0f, vegaError = 0.0f, leaderGap = 0.0f;
    int frames = 0;
    // Two pictures, a while apart: each with the point where Vega's slot lies on it.
    struct Seen {
        std::vector<uint32_t> picture;
        int x = -1, y = -1;
        bool projected = false;
    } early, late;
    auto look = [&](Seen* seen, const char* name) {
        seen->picture = client.Capture(name);
        seen->projected = client.Project(vega->position, &seen->x, &seen->y);
    };
    const bool flown = client.StepUntil(
        [&] {
            ++frames;
            FlightReference reference;
            formation.GetFlightReference(reference);
            FormationVector own{}, wing{};
            FormationSlotPoint(reference, 1, 2, own);
            FormationSlotPoint(reference, 1, 1, wing);
            ownError = std::max(ownError, std::hypot(ship.position[0] - own.x, ship.position[2] - own.z));
            vegaError = std::max(vegaError, std::hypot(vega->position.x - wing.x, vega->position.z - wing.z));
            const Vec3 leader = client.Wingman()->position;
            leaderGap = std::max(leaderGap, std::fabs(std::hypot(ship.position[0] - leader.x,
                                                                 ship.position[2] - leader.z) - 30.0f));
            turned = std::fabs(std::remainder(headingOf(client.Wingman()->direction) - startHeading, 6.2831853f));
            if (frames == 30)
                look(&early, "formation-flight-early");
            return frames >= 40 && turned > 0.6f;
        },
        90000);
    ASSERT_TRUE(flown) << "Wingman turned " << turned << " rad in " << frames << " frames";
    look(&late, "formation-flight-late");
    EXPECT_EQ(formation.IsFormationFlight(), 1) << "still in formation flight";
    EXPECT_LT(ownError, 0.5f) << "the craft on its slot every frame";
    EXPECT_LT(vegaError, 0.5f) << "Vega on her slot every frame";
    EXPECT_LT(leaderGap, 3.0f) << "30 behind Wingman as he flies";
    EXPECT_GT(ship.Dir().x * client.Wingman()->direction.x + ship.Dir().z * client.Wingman()->direction.z, 0.95f)
        << "heading his way";
    // On the screen Vega's box stands where her slot projects, early and late in the turn.
    for (const Seen* seen : {&early, &late}) {
        int cx = 0, cy = 0;
        ASSERT_TRUE(seen->projected) << "her slot in view";
        ASSERT_TRUE(VegaCentreNear(seen->picture, seen->x, seen->y, &cx, &cy))
            << "Vega is not seen near her slot at (" << seen->x << ", " << seen->y << ")";
        EXPECT_LT(std::hypot(double(cx - seen->x), double(cy - seen->y)), 25.0)
            << "at (" << cx << ", " << cy << "), her slot at (" << seen->x << ", " << seen->y << ")";
    }
    // The stand-in, flying Wingman, finds each of Lyra's position reports 30 behind him, as
    // close as his half-second reports let the client know where he is and which way he
    // turns (a few units of his own flight), and the reports together right on the slot.
    const std::vector<SlotOffset> offsets = FormationOffsets(client.SettledLog().substr(logFrom));
    ASSERT_GE(offsets.size(), 5u) << client.Log();
    float forward = 0.0f, side = 0.0f;
    for (const SlotOffset& o : offsets) {
        EXPECT_NEAR(o.forward, -30.0f, 8.0f);
        EXPECT_NEAR(o.side, 0.0f, 8.0f);
        EXPECT_NEAR(o.up, 0.0f, 3.0f);
        forward += o.forward / float(offsets.size());
        side += o.side / float(offsets.size());
    }
    EXPECT_NEAR(forward, -30.0f, 3.0f);
    EXPECT_NEAR(side, 0.0f, 4.0f);
}

}  // namespace FormationClientTest
