// The frame benchmark's interface scenarios (see FrameStepBench.cpp for how to run them).
#include "tests/core/FrameBenchInterface.h"
#include "tests/core/FrameBenchUi.h"

#include "core/services/WindowsHeaders.h"
#include <d3d9.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "core/app/GameApp.h"
#include "core/services/KeySettings.h"
#include "core/services/GameRules.h"
#include "gamedata/InfoRecords.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "net/MessageTypes.h"
#include "units/MonsterUnit.h"
#include "units/PlayerAvatar.h"
#include "units/OtherCharacter.h"
#include "core/services/TextTexture.h"
#include "core/services/GameData.h"
#include "frontend/CharacterSelectScene.h"
#include "frontend/SelectCharacterPanel.h"
#include "frontend/SelectStageMesh.h"
#include "tests/core/BackBufferCapture.h"
#include "tests/items/BenchItemRecord.h"
#include "tests/world/SunwardPose.h"
#include "tests/frontend/SelectSceneTestSupport.h"
#include "world/EffectContext.h"
#include "world/EffectDeviceD3D.h"
#include "world/EffectManager.h"
#include "world/Particle.h"
#include "world/ParticleSystem.h"
#include "interface/HudImageCanvas.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxManager.h"
#include "interface/StatusBar.h"
#include "interface/UiContext.h"
#include "gamedata/QuestManager.h"
#include "tests/gamedata/QuestTableSupport.h"
#include "windows/community/ChatWindow.h"
#include "windows/community/MissionWindow.h"
#include "windows/community/WhisperWindow.h"
#include "units/BulletShot.h"
#include "units/FieldItemObject.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"
#include "units/SkillInstance.h"
#include "units/SkillManager.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoCacheHost.h"
#include "gamedata/InfoLock.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "tests/core/BenchItemStore.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/ItemInfoWindow.h"
#include "units/TrackingPathShot.h"
#include "world/GameCamera.h"
#include "world/MapLoadThread.h"
#include "world/Scene.h"
#include "world/SkyDome.h"
#include "world/Sun.h"
#include "world/TerrainMap.h"
#include "world/MapObject.h"
#include "interface/InterfaceRoot.h"
#include "world/WorldMaps.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace framebench {

// The HUD of the field layout drawn over the interface archive of the sample folder on the
// same device, against that device presenting empty frames.
int RunHud(int frames, IDirect3DDevice9* device, HWND window, const Measure& floor, const char* folder,
           bool panels) {
    UiBenchContext ui;
    if (!ui.Open(device, window, folder)) return 1;

    // Declared outside the inner block so the figures outlast the shell, which is torn down before
    // anything is printed.
    Measure hud;
    {
        HudShell shell(ui);
        if (!shell.Start(folder)) return 1;
        CMainInterface& main = shell.main;
        CStatusBar& bar = *shell.bar;
        main.missionHighlight = 1;
        main.characterHighlight = 1;
        CMessageBoxManager& boxes = *main.messageBoxes;
        if (panels) {
            // Both panels out (their frames with caps), four boxes: two buttons, a typed
            // line, a number field and a choice list.
            main.OpenLeftPanel(1, 3);
            main.OpenRightPanel(1, 1);
            // These updates move the panels before Run starts, so this much of their slide is not
            // part of any timed frame.
            for (int i = 0; i < 30; ++i)
                main.UpdatePanels();
            boxes.AddBox("Will you accept the trade request from Wing?", 18, 1, 0, 0, 0, 0, "");
            boxes.AddBox("Enter the name of the player you want to invite.", 7, 0, 0, 0, 0, 0, "");
            boxes.AddBox("How many will you drop?", 22, 0, 99, 0, 0, 0, "");
            for (const char* line : {"Attack", "defense", "Fuel", "Spirit", "Agility", "Shield"})
                boxes.AddChoice(line, 2);
            boxes.AddBox("Choose the stat to reset.", 80, 0, 0, 0, 0, 0, "");
        }
        // Run makes 20 warm-up calls first, so the first timed frame is number 21 and the first
        // timed change of the bars comes at frame 30.
        int frame = 0;
        hud = Run(frames, [&] {
            ++frame;
            // Values change now and then, as the handlers push them.
            if (frame % 30 == 0) {
                // The offset keeps the value under its maximum of 1000: frame 180 gives 980, frame
                // 210 wraps round to 810.
                bar.SetHp(float(800 + frame % 200), 1000.0f);
                bar.SetDp(float(500 + frame % 100), 1000.0f);
                bar.SetSp(300.0f, 1000.0f);
                // At multiples of 30 the remainder by 40 runs 30, 20, 10, 0, so the bar cycles
                // through 90, 80, 70 and 60 of 100.
                bar.SetEp(float(60 + frame % 40), 100.0f);
                bar.SetBoosterGauge(float(frame % 10), 10.0f);
                bar.SetExperience(float(frame % 100));
            }
            // Unlike the bars, the speed differs on each frame, climbing from 0 to 399 and then
            // starting again.
            shell.speed = float(frame % 400);
            shell.Tick();
            main.SetTextTooltip(400, 300, "Inventory (F5)");
            shell.Draw([&] {
                // The panels go between the manager's two calls, so RenderBoxes draws after the
                // panels. The highlights and the tooltip follow in both variants.
                if (panels) {
                    boxes.Render();
                    main.RenderPanels();
                    boxes.RenderBoxes();
                }
                main.RenderMenuHighlights();
                main.RenderTextTooltip();
            });
        });
    }
    PrintFloor(frames, floor);
    PrintMeasure(panels ? "HUD (field layout, menu, highlights, tooltip, both panels, four boxes)"
                        : "HUD (field layout, menu, highlights, tooltip)",
                 hud);
    // The empty last argument leaves the printed ratio without a bound.
    PrintRatio("HUD/floor", hud, floor, "");
    return 0;
}

// The inventory panel open in the field over the HUD of RunHud: 60 items of the store in
// the grid (its first rows shown), a tooltip shown over one of them; against the same
// HUD with no panel, measured on the same device in the same run.
int RunInventory(int frames, IDirect3DDevice9* device, HWND window, const Measure& floor, const char* folder) {
    UiBenchContext ui;
    if (!ui.Open(device, window, folder)) return 1;

    // Declared before the shell, so it is destroyed after it: the interface's item lookup and the
    // inventory window are both wired to this store.
    BenchItems items;
    items.Fill(60, 0);

    Measure hud, inventory;
    {
        HudShell shell(ui);
        CMainInterface& main = shell.main;
        // Set before Start, so the lookup is already in place while Start runs.
        main.host.itemInfo = items.Lookup();
        // Both windows are dereferenced further down without a null check, so Start is handed this
        // test for their presence.
        const auto hasInventory = [](const CMainInterface& m) { return m.inventoryWindow && m.itemInfoWindow; };
        if (!shell.Start(folder, hasInventory)) return 1;
        CInventoryWindow& inventoryWindow = *main.inventoryWindow;
        items.BindInventory(inventoryWindow);
        CStatusBar& bar = *shell.bar;
        int frame = 0;
        // Captured by reference in step, so one lambda serves both phases and flipping this flag
        // is what adds the panel and tooltip drawing.
        bool panel = false;
        // The frame counter carries on from one phase to the next. With 300 frames the first Run
        // makes 320 calls, so the second starts at frame 321.
        auto step = [&] {
            ++frame;
            if (frame % 30 == 0) {
                bar.SetHp(float(800 + frame % 200), 1000.0f);
                bar.SetEp(float(60 + frame % 40), 100.0f);
            }
            shell.speed = float(frame % 400);
            shell.Tick();
            shell.Draw([&] {
                if (panel) {
                    main.RenderPanels();
                    main.itemInfoWindow->Render();
                }
                main.RenderMenuHighlights();
            });
        };
        // The baseline has to come first: the panel is opened after it and is not closed again.
        hud = Run(frames, step);
        // The panel out (its slide ended), the grid filled, a tooltip over a weapon.
        main.OpenLeftPanel(1, 2);
        for (int i = 0; i < 60; ++i)
            main.UpdatePanels();
        // The grid is filled once, before the second Run, so this explicit refresh is not part of
        // the timed frames.
        inventoryWindow.RefreshGrid();
        main.ShowItemTooltip(5001, 0, 7600001, 420, 200, 0);
        panel = true;
        // Empty cells are null pointers. The count is printed with the panel and tooltip state, so
        // a run that measured an empty or still moving panel shows in the output.
        int filled = 0;
        for (const InventoryCell* cell : inventoryWindow.gridCells)
            filled += cell != nullptr ? 1 : 0;
        std::printf("inventory: panel %d%s, %d grid cells shown, tooltip %s with %d lines\n", main.left.type,
                    main.left.sliding ? " (still sliding)" : "", filled,
                    main.itemInfoWindow->shown ? "shown" : "hidden", main.itemInfoWindow->lineCount);
        inventory = Run(frames, step);
    }
    PrintFloor(frames, floor);
    PrintMeasure("HUD (field layout, menu)", hud);
    PrintMeasure("HUD with the inventory panel (60 items) and an item tooltip", inventory);
    // The bound is only text that PrintRatio adds behind the two CPU ratios. Nothing compares
    // against it, and the function returns 0 whatever the ratio is.
    PrintRatio("inventory/HUD", inventory, hud, " (bound 2)");
    PrintRatio("HUD/floor", hud, floor, "");
    return 0;
}

// The chat over the field HUD, each phase against the same HUD with an empty chat: the
// framed chat window at its largest (533 x 300 at 800 x 600) full of 199 lines that do not
// change, then 20 minimised whisper bars and one expanded whisper window of 199 lines.
int RunChat(int frames, IDirect3DDevice9* device, HWND window, const Measure& floor, const char* folder) {
    UiBenchContext ui;
    if (!ui.Open(device, window, folder)) return 1;
    // A reference, so the elapsed hook below reads the current value on each call and not a copy
    // taken at setup.
    float& frameTime = ui.frameTime;
    Measure empty, framed, whispers;
    {
        // This scenario drives the interface by hand where the others use HudShell: hooks first,
        // then InitDeviceObjects, the canvas check, RestoreDeviceObjects, and DeleteDeviceObjects
        // at the end.
        CMainInterface main;
        main.host.elapsed = [&] { return frameTime; };
        main.host.ownName = [] { return std::string("Vega"); };
        main.InitDeviceObjects();
        // A missing canvas after InitDeviceObjects is taken as the sign that the interface archive
        // could not be read, so the scenario ends before any drawing.
        if (!main.canvas) {
            std::fprintf(stderr, "no Res-Tex\\interface.tex in %s\n", folder);
            return 1;
        }
        main.RestoreDeviceObjects();
        CChatWindow& chat = *main.chatWindow;
        // Answers false for every name, so no sender of the made-up lines counts as rejected.
        chat.host.isRejected = [](const char*) { return false; };
        chat.host.takeOpenWhisperFlag = [] { return false; };
        // The three phases share this frame. Only the last one passes true, so the cost of drawing
        // whisper windows appears in that phase alone.
        auto frame = [&](bool whisperWindows) {
            main.Tick();
            DrawFrame(device, [&] {
                main.statusBar->Render();
                main.Render();
                if (whisperWindows)
                    chat.RenderWhisperWindows();
            });
        };
        // Measured before any line is added, since both later phases are divided by this one.
        empty = Run(frames, [&] { frame(false); });

        char line[160];
        for (int i = 0; i < 199; ++i) {
            std::snprintf(line, sizeof line, "[Pilot%03d] line %d of the framed chat, long enough to take a row", i, i);
            chat.AddLine(i % 2 ? 7 : 4, line, i % 2 ? 0xFFFFFFu : 0x6DFF33u, nullptr, 0);
        }
        chat.framed = 1;
        chat.width = 533;
        chat.height = 300;
        framed = Run(frames, [&] { frame(false); });

        // Empties the chat and takes it out of its framed form, so the whisper phase does not also
        // pay for the 199 lines of the phase before.
        chat.ClearAll();
        chat.framed = 0;
        chat.width = 353;
        chat.height = 120;
        // Each pass uses a different sender, Pilot00 to Pilot19, which is what yields twenty
        // separate whisper windows. For i = 7 the text is a quote mark followed by [Pilot07]
        // hello.
        for (int i = 0; i < 20; ++i) {
            std::snprintf(line, sizeof line, "Pilot%02d", i);
            // The name must be copied out, because the next snprintf writes into the same buffer;
            // formatting from `line` into itself would be undefined.
            const std::string sender = line;
            std::snprintf(line, sizeof line, "\"[%s] hello", sender.c_str());
            chat.AddLine(5, line, 0xDC92DC, "Vega", sender.c_str());
        }
        // Index 0 relies on the loop above having created at least one window.
        CWhisperWindow& open = *chat.whisperWindows[0];
        for (int i = 0; i < 199; ++i) {
            std::snprintf(line, sizeof line, "\"[Pilot00] whisper line %d of the expanded window", i);
            // Added straight to the window and not through chat.AddLine, so these lines bypass the
            // chat's own entry point.
            open.AddLine(line, 0xDC92DC);
        }
        open.open = 1;
        open.focus = 1;
        chat.buffer.Clear();   // only the whisper windows hold lines
        whispers = Run(frames, [&] { frame(true); });
        // Called while the UI context and its device still exist; `main` itself goes at the end of
        // the block.
        main.DeleteDeviceObjects();
    }
    PrintFloor(frames, floor);
    PrintMeasure("HUD with an empty chat", empty);
    PrintMeasure("framed chat 533 x 300, 199 lines", framed);
    PrintMeasure("20 whisper bars, one expanded window of 199 lines", whispers);
    PrintRatio("framed chat/empty chat", framed, empty, " (bound 1.5)");
    PrintRatio("whisper windows/empty chat", whispers, empty, " (bound 2)");
    return 0;
}

// The select screen of three characters drawn over the sample folder on the same device:
// standing (the selected unit spins) and turning (the carousel always on its way).
int RunSelect(int frames, IDirect3DDevice9* device, HWND window, const Measure& floor, const char* folder) {
    UiBenchContext ui;
    if (!ui.Open(device, window, folder)) return 1;
    float& frameTime = ui.frameTime;
    // The global device pointer and the select scene's hooks are set up for this scenario and
    // reset after the measured block, so later scenarios do not inherit them.
    g_pD3DDevice = device;
    BindSelectSceneDevice();

    Measure standing, turning;
    {
        CGameData archive;
        // The path is relative and `folder` appears only in the message, so the current directory
        // must already hold Res-Tex. Any result other than 1 counts as failure.
        if (archive.SetFile(".\\Res-Tex\\select.tex", 0, nullptr, 0, 1) != 1) {
            std::fprintf(stderr, "no Res-Tex\\select.tex in %s\n", folder);
            return 1;
        }
        // The manager and the root node are declared before the scene and the panel, so they are
        // destroyed after both.
        CEffectManager effects;
        CNodeBase effectRoot;
        // Owned by this function, not by the manager: it is deleted by hand at the end, after the
        // manager has let go of its device objects.
        effects.device = new CD3DEffectDevice(device, &effects);
        effects.effectRoot = &effectRoot;
        // A global pointer to a local object, so it has to be cleared before this block ends.
        g_pEffectManager = &effects;
        effects.InitDeviceObjects();
        effects.RestoreDeviceObjects();
        // Starts from a default context, so no value set by an earlier scenario carries over.
        g_effectContext = EffectContext();
        g_effectContext.gameState = 3;

        // Owner and scene point at each other: the scene takes the owner in its constructor, and
        // the owner gets the scene's address afterwards.
        FakeSelectOwner owner;
        CCharacterSelectScene scene(&owner);
        owner.scene = &scene;
        scene.InitDeviceObjects();
        scene.RestoreDeviceObjects();
        scene.SetMode(3);
        // One kind per slot, used both for the slot's record and for choosing the model of the
        // unit shown there.
        static const uint16_t kinds[3] = {1, 16, 4096};
        for (int slot = 0; slot < 3; ++slot) {
            owner.UseSlot(slot, 301 + slot, true, kinds[slot]);
            std::snprintf(owner.records[slot].name, sizeof owner.records[slot].name, "pilot%d", slot);
            // The gauge values are written at raw byte offsets: 70 of 100, 40 of 80 and 20 of 40.
            // The offsets and widths must match the record's layout, and the compiler will not
            // notice if that layout changes. The first two current values are floats, the third a
            // 16-bit integer.
            uint8_t* b = reinterpret_cast<uint8_t*>(&owner.records[slot]);
            const int16_t hpMax = 100, dpMax = 80, spMax = 40, spNow = 20;
            const float hpNow = 70.0f, dpNow = 40.0f;
            std::memcpy(b + 172, &hpMax, 2);
            std::memcpy(b + 176, &hpNow, 4);
            std::memcpy(b + 180, &dpMax, 2);
            std::memcpy(b + 184, &dpNow, 4);
            std::memcpy(b + 188, &spMax, 2);
            std::memcpy(b + 190, &spNow, 2);
            scene.selectUnits[slot].modelNumber = GetUnitModelNumber(2, 0, kinds[slot], 0);
        }
        // The panel shares the scene's owner and gets the archive before its device objects are
        // created. The archive is declared earlier, so it outlives the panel.
        CSelectCharacterPanel panel(&owner);
        panel.SetArchive(&archive);
        panel.InitDeviceObjects();
        panel.RestoreDeviceObjects();

        // Everything is advanced before drawing starts: the scene, then the effect context's
        // elapsed time, the caches and the effect nodes. The panel is drawn last.
        auto frame = [&] {
            scene.TickBy(frameTime);
            g_effectContext.elapsed = frameTime;
            effects.UpdateCaches(frameTime);
            effectRoot.Tick();
            DrawFrame(device, [&] {
                scene.Render();
                scene.RenderSelectUnits();
                effects.Render();
                panel.Render();
            });
        };
        // No key message is sent in this phase, so the carousel is not asked to turn.
        standing = Run(frames, frame);
        // The message sent is WM_KEYDOWN with the left arrow key. It goes out only while no turn
        // is running, so each turn ends before the next is requested.
        turning = Run(frames, [&] {
            // A new step as soon as the last one ends, past its start delay.
            if (!scene.IsTurning())
                scene.WndProc(0x0100, 0x25, 0);
            // Runs after the key message, so a start delay set by that message is cut to -1 in the
            // same frame and does not add idle frames to the measurement.
            if (scene.turnDelay > -1.0f)
                scene.turnDelay = -1.0f;
            frame();
        });

        panel.DeleteDeviceObjects();
        scene.ReleasePreviewEffects();
        // Only flags the root's direct children as dead and unlinks nothing, so the walk along
        // `next` stays valid. The tick that follows lets the root act on the flags while the
        // manager and its device still exist.
        for (CNodeBase* n = effectRoot.firstChild; n; n = n->next) n->alive = 0;
        effectRoot.Tick();
        scene.InvalidateDeviceObjects();
        scene.DeleteDeviceObjects();
        // The manager is taken down after the scene and the panel, and its device is deleted only
        // once DeleteDeviceObjects has returned.
        effects.InvalidateDeviceObjects();
        effects.DeleteDeviceObjects();
        delete effects.device;
        g_pEffectManager = nullptr;
    }
    // Puts back default hooks and a null global device, undoing the setup at the top.
    g_selectSceneDevice = SelectSceneDeviceHooks();
    g_pD3DDevice = nullptr;
    PrintFloor(frames, floor);
    PrintMeasure("select screen, standing (3 characters)", standing);
    PrintMeasure("select screen, turning", turning);
    PrintRatio("select/floor", standing, floor, " (bound 2)");
    // Compared with the standing screen and not with the floor, so the ratio shows what the
    // turning alone adds.
    PrintRatio("turning/standing", turning, standing, " (bound 1.2)");
    return 0;
}

// The quest table and progress the mission scenario reads: the own character's values, no
// server behind it.
// 20 side missions and, in progress, a timed one whose objectives fill the ten lines: its
// name, four items, three monsters, the NPC to find and the remaining time.
std::string BenchMissionTable() {
    std::string text;
    for (int i = 0; i < 20; ++i) {
        // A fresh object on each pass, so no text from the previous quest carries over. The
        // numbers run from 700000 to 700019, clear of the timed mission's 700100.
        GeneratedQuest quest;
        quest.number = 700000 + i;
        quest.name = "Side mission number " + std::to_string(i);
        quest.kind = 1;
        quest.basic = "QUEST_NPC_INFO { PRE_TALK = 'Fly to the relay beacon of the northern ridge and report what "
                      "the sensors show there.'; };";
        // The value 2 has to agree with the influence that RunMissions reports for its character.
        quest.startReq = "S_REQ_INFLUENCE_TYPE = 2;";
        quest.completionAction = "C_PAY_ITEM = 7000010 (2); C_PAY_ITEM = 7000022 (500); C_PAY_EXPERIENCE = 300; "
                                 "C_PAY_FAME = 5;";
        text += quest.Text();
    }
    GeneratedQuest timed;
    timed.number = 700100;
    timed.name = "Ridge Sweep";
    timed.kind = 1;
    timed.basic = "QUEST_END_TYPE = 3; TIME_LIMIT_IN_MINUTES = 5;";
    timed.startReq = "S_REQ_INFLUENCE_TYPE = 2;";
    // Eight requirements: four items, three monsters and one NPC. With the name and the time that
    // makes ten lines, so adding one here breaks the scenario's count. RunMissions repeats the
    // three monster numbers when it sets progress.
    timed.completionReq = "C_REQ_ITEM = 7000010 (2); C_REQ_ITEM = 7000020 (1); C_REQ_ITEM = 7000030 (4); "
                          "C_REQ_ITEM = 7000040 (1); C_REQ_MONSTER = 2000100 (5); C_REQ_MONSTER = 2000200 (3); "
                          "C_REQ_MONSTER = 2000300 (1); C_REQ_MEET_NPC_INFO { NPC_INDEX = 141; NPC_NAME = 'Captain "
                          "Orrin'; };";
    return text + timed.Text();
}

// The mission window open over the HUD of RunHud (15 rows, a selected row's details and
// rewards) with the ten objective lines of a timed mission in progress; against the same
// HUD without them, measured on the same device in the same run.
int RunMissions(int frames, IDirect3DDevice9* device, HWND window, const Measure& floor, const char* folder) {
    UiBenchContext ui;
    if (!ui.Open(device, window, folder)) return 1;
    float& frameTime = ui.frameTime;
    // Declared before the manager, which keeps working through this pointer, so the host is
    // destroyed last. Its level matches the one the window's character hook reports.
    CQuietQuestHost questHost;
    questHost.level = 20;
    questHost.stat = 5;
    // The archive name is a placeholder; the quests come from the generated text passed to
    // LoadQuestTable.
    CQuestManager quests(&questHost, "no-such-archive.tex", "");
    LoadQuestTable(quests, "\n", BenchMissionTable());
    // Must equal the number of the timed quest in BenchMissionTable, otherwise the state and the
    // monster counts go to a quest that is not in the table.
    const uint32_t running = 700100;
    SetQuestState(quests, running, 1);
    // Passes 1 for each monster against the 5, 3 and 1 the mission asks for, so finished and
    // unfinished objectives are both present.
    for (uint32_t monster : {2000100u, 2000200u, 2000300u})
        quests.UpdateMonsterCount(int32_t(running), monster, 1);

    Measure hudOnly, missions;
    {
        HudShell shell(ui);
        if (!shell.Start(folder, [](const CMainInterface& m) { return m.missionWindow != nullptr; })) return 1;
        CMainInterface& main = shell.main;
        CMissionWindow& missionWindow = *main.missionWindow;
        // The two timer hooks return pointers to these locals, so they must stay alive for as long
        // as the window is drawn. 125 seconds is 2 minutes 5 seconds.
        int timerRunning = 1, timerSeconds = 125;
        // The hooks stand in for the running game. They are set before Show and
        // BuildRequirementTexts, so the window can already use them when it builds its contents.
        auto& h = missionWindow.host;
        h.quests = [&quests] { return &quests; };
        h.character = [](CMissionWindow::Character* out) {
            out->influence = 2;
            out->level = 20;
            out->map = 3001;
            return true;
        };
        h.itemName = [](uint32_t item) { return "Item " + std::to_string(item); };
        // Keeps the last three digits: 2000100 becomes Drone 100.
        h.monsterName = [](uint32_t monster) { return "Drone " + std::to_string(monster % 1000); };
        // Reports one piece held of whatever item is asked for. Against the required 2, 1, 4 and
        // 1, two item objectives are met and two fall short.
        h.heldItem = [](uint32_t, int* kind, int* count) {
            *kind = 10;
            *count = 1;
            return true;
        };
        h.timerRunning = [&timerRunning] { return &timerRunning; };
        h.timerSeconds = [&timerSeconds] { return &timerSeconds; };
        h.frameSeconds = [&frameTime] { return frameTime; };
        // A borrowed pointer: the interface keeps ownership of the canvas.
        missionWindow.canvas = main.canvas.get();
        missionWindow.tab = 3;
        // RunAlternating passes false and true for blocks of at most 100 frames. With 250 frames
        // each phase gets blocks of 100, 100 and 50.
        auto frame = [&](bool withMissions) {
            shell.Frame([&] {
                if (withMissions) {
                    missionWindow.Render();
                    missionWindow.RenderObjectives();
                }
            });
        };
        missionWindow.Show(1);
        // The row is chosen before the texts are built, so the details belong to this row.
        missionWindow.selectedRow = 1;
        missionWindow.BuildRequirementTexts();
        // The built window is shown or hidden between the blocks of frames (its lists stay).
        RunAlternating(
            frames, frame, [&](bool shown) { missionWindow.visible = shown ? 1 : 0; }, &hudOnly, &missions);
        // Shows how much the window really held, so a cheap result from an empty list can be told
        // from a good one.
        std::printf("mission window rows %zu, detail lines %zu, objective lines %zu\n",
                    missionWindow.listNames.size(), missionWindow.detailLines.size(),
                    missionWindow.ObjectiveLines().size());
    }
    PrintFloor(frames, floor);
    PrintMeasure("HUD (field layout)", hudOnly);
    PrintMeasure("HUD with the mission window open and ten objective lines", missions);
    PrintRatio("missions/HUD", missions, hudOnly, " (bound 1.5)");
    return 0;
}

}  // namespace framebench
