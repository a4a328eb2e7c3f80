// The frame benchmark's community scenario (see FrameStepBench.cpp for how to run it): the
// brigade page of the community window shown as the left panel with a brigade of 60
// members and its rank choosers, and the HUD member list of a six-member formation, over
// the HUD shell; against the HUD shell alone on the same device in the same run.
#include "tests/core/FrameBenchInterface.h"
#include "tests/core/FrameBenchUi.h"
#include "tests/gamedata/QuietFormationHost.h"

#include "gamedata/FormationManager.h"
#include "interface/MainInterface.h"
#include "interface/RankComboChooser.h"
#include "windows/community/BrigadeWindow.h"
#include "windows/community/CommunityWindow.h"
#include "windows/community/FormationWindow.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace framebench {
namespace {

constexpr uint32_t kOwn = 2001;
constexpr int kBrigadeMembers = 60;
constexpr int kFormationMembers = 6;

// Six members in the own scene, each with its unit's gauges.
class BenchFormationHost : public CQuietFormationHostBase {
public:
    // The gauges are partly filled and differ per member: HP runs from 400 to 900 of 1000, DP from
    // 100 to 400 of 500. The keys 3100 to 3105 must match the numbers in FillFormation, or
    // FindUnit returns null for the listed members.
    BenchFormationHost() {
        for (int i = 0; i < kFormationMembers; ++i) {
            FormationUnit& unit = units[uint32_t(3100 + i)];
            unit.characterNumber = uint32_t(3100 + i);
            unit.clientIndex = uint16_t(60 + i);
            unit.hp = 1000;
            unit.currentHp = float(400 + 100 * i);
            unit.dp = 500;
            unit.currentDp = float(100 + 60 * i);
        }
    }
    FormationUnit* FindUnit(uint32_t number) override {
        const auto found = units.find(number);
        return found != units.end() ? &found->second : nullptr;
    }

    std::map<uint32_t, FormationUnit> units;
};

// The own number leads the formation but is not one of the six members added.
void FillFormation(CFormationManager& formation) {
    formation.formationId = 0x0000770000000001ULL;
    formation.role = 1;
    formation.leaderNumber = kOwn;
    for (int i = 0; i < kFormationMembers; ++i) {
        FormationMemberInfo info{};
        info.characterNumber = uint32_t(3100 + i);
        std::snprintf(info.name, sizeof info.name, "Wing%d", i);
        info.mapIndex = 3001;
        info.channel = 1;
        formation.AddMember(info);
    }
}

void FillBrigade(CBrigadeWindow& page) {
    BrigadeRecord record{};
    std::snprintf(record.name, sizeof record.name, "Iron Wake");
    record.brigadeNumber = 7;
    record.commanderNumber = kOwn;
    record.memberCapacity = 60;
    record.count = kBrigadeMembers;
    page.SetGuildInfo(&record, true);
    for (int i = 0; i < kBrigadeMembers; ++i) {
        BrigadeMemberRecord member{};
        std::snprintf(member.name, sizeof member.name, "Pilot%02d", i);
        member.characterNumber = i == 0 ? kOwn : uint32_t(5000 + i);
        // Only the commander has rank 1, because a remainder of 1 is turned into 0. Members 1, 12
        // and 13 get 0, member 2 gets 2 and member 11 gets 11, so the list covers 0 to 11.
        member.rank = uint8_t(i == 0 ? 1 : i % 12 == 1 ? 0 : i % 12);
        // One in three is offline, starting with member 0, so 40 of the 60 are online and the page
        // holds both states.
        member.onlineState = uint8_t(i % 3 != 0);
        page.AddMember(member);
    }
}

}  // namespace

int RunCommunity(int frames, IDirect3DDevice9* device, HWND window, const Measure& floor, const char* folder) {
    UiBenchContext ui;
    if (!ui.Open(device, window, folder)) return 1;
    BenchFormationHost formationHost;
    CFormationManager formation(formationHost);

    // Declared outside the block so that the results outlive the HUD and can be printed after it
    // is gone.
    Measure shell, community;
    {
        HudShell hud(ui);
        CMainInterface& main = hud.main;
        // The brigade page's rank choosers are the framework's combo boxes, as in the client.
        g_bindBrigadeWindow = [&main](CBrigadeWindow* page) {
            // The canvas and panel position are fetched from main on each call, not stored, so
            // they follow its changes. The functions hold a reference to main, which lives only as
            // long as this block.
            CBrigadeWindow::Host& h = page->host;
            h.canvas = [&main] { return main.canvas.get(); };
            h.panelTop = [&main] { return main.left.y; };
            h.ownNumber = [] { return kOwn; };
            h.memberCapacity = [] { return 60; };
            h.drawMark = [](uint32_t, int, int) {};   // no mark cached
            h.makeRankChooser = [&main] {
                return std::unique_ptr<IRankChooser>(new CRankComboChooser(main.archive.get()));
            };
        };
        const auto hasBrigadePage = [](const CMainInterface& m) {
            return m.communityWindow && m.communityWindow->brigadePage;
        };
        if (!hud.Start(folder, hasBrigadePage)) {
            // The hook is a global that refers to main, so it is cleared on this way out as well
            // as at the end; a page bound later would otherwise reach a destroyed object.
            g_bindBrigadeWindow = nullptr;
            return 1;
        }
        CCommunityWindow& communityWindow = *main.communityWindow;
        CBrigadeWindow& brigade = *communityWindow.brigadePage;
        CFormationWindow& formationWindow = *communityWindow.formationPage;
        formationWindow.host.canvas = [&main] { return main.canvas.get(); };
        formationWindow.host.formation = [&formation] { return &formation; };
        FillFormation(formation);
        FillBrigade(brigade);
        brigade.RestoreDeviceObjects();

        // Both measurements go through the same hud.Frame, so what the second adds to the drawing
        // is RenderPanels and the member list.
        auto frame = [&](bool withCommunity) {
            hud.Frame([&] {
                if (withCommunity) {
                    main.RenderPanels();
                    formationWindow.RenderMemberList();
                }
            });
        };
        shell = Run(frames, [&] { frame(false); });
        main.OpenLeftPanel(1, 3);
        // Advances the panels 30 steps outside the timing, so that these first steps after opening
        // are not part of the measured frames.
        for (int i = 0; i < 30; ++i)
            main.UpdatePanels();
        communityWindow.currentPage = CCommunityWindow::kBrigadePage;
        community = Run(frames, [&] { frame(true); });
        // The counts and the panel position let a reader of the output confirm that the lists were
        // filled and the panel was open.
        std::printf("brigade members %zu, rank choosers %zu, formation members %zu, left panel %d at %d\n",
                    brigade.Members().size(), brigade.rankBoxes.size(), formation.Members().size(), main.left.type,
                    main.left.y);
    }
    g_bindBrigadeWindow = nullptr;
    PrintFloor(frames, floor);
    PrintMeasure("HUD shell (field layout)", shell);
    PrintMeasure("HUD with the brigade page (60 members) and six formation members", community);
    // A ratio of 1 would mean that the community parts cost nothing. The bound is only text for
    // the printed line; the function returns 0 whatever the ratio.
    PrintRatio("community/HUD", community, shell, " (bound 2)");
    return 0;
}

}  // namespace framebench
