// The interface root by game state: what ticks, what is drawn and which windows a message
// reaches; the select-screen lights; the front-order draw pass; the equipment preview;
// frame animations, private shops and the shutdown countdown.
#include "frontend/CharacterSelectScreen.h"
#include "frontend/LoadingScreen.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "interface/TargetIndicator.h"
#include "interface/TracedWindow.h"
#include "windows/community/ChannelWindow.h"
#include "windows/items/CityFrame.h"
#include "windows/items/PrivateShopOwnerWindow.h"
#include "windows/items/PrivateShopVisitorWindow.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs one interface root against lambdas that stand in for the game around it, and checks what
// each pass touches. The fixture's callbacks read its own members when called, so a test changes
// game state, input lock or frame time by plain assignment. Probes and table lambdas append to one
// shared log, so comparing a whole vector checks the set of windows reached and their order
// together. City frame, select screen, loading screen and shop windows are the root's own objects
// and are checked through their counters and fields instead. Messages sent, lines printed and
// boxes answered are recorded in the same way.
constexpr uint32_t kKeyDown = 0x0100, kMouseMove = 0x0200, kLeftDown = 0x0201;

// A window that records what reached it and consumes what it is told to.
struct Probe : CTracedWindow {
    // The name becomes the prefix of each log entry. The log is borrowed, so it has to outlive the
    // probe.
    Probe(const char* name, std::vector<std::string>* log) : CTracedWindow(name, nullptr), log(log) {}
    int WndProc(uint32_t, uintptr_t, intptr_t) override
    {
        // The entry is written before the result is chosen, so a consumed message still shows up
        // in the log.
        log->push_back(std::string(Name()) + ".input");
        // 2 tells the caller that the message is consumed, 1 lets it travel on.
        return consume ? 2 : 1;
    }
    void Render() override { log->push_back(std::string(Name()) + ".render"); }
    void Tick() override { log->push_back(std::string(Name()) + ".tick"); }
    std::vector<std::string>* log;
    // At zero the probe passes messages on, so the log shows the whole route and not just its
    // first window.
    int consume = 0;
};

// GoogleTest builds a new fixture for each test, so a raised window or a changed state does not
// carry over to the next one.
struct RootFrame : ::testing::Test {
    CInterfaceRoot root;
    std::vector<std::string> log;
    // Read by the root through gameState and written back through setGameState, so a test can both
    // set it and check where the root moved it.
    int state = 7;
    // 1 lets input through. The root itself sets it to 0 when it sends a shop request, so tests
    // that go on afterwards put it back.
    int allowed = 1;
    int lesson = -1;
    // Window type to shown flag; a type without an entry counts as hidden.
    std::map<int, int> shown;
    // Each message type with a copy of its body. The copy is needed because the pointer handed to
    // the callback need not stay valid after it returns.
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> written;
    // Set to 0 to play a send that fails.
    int writeResult = 1;
    std::vector<std::string> lines;
    // Held by pointer so that a probe keeps its address when the vector grows; the root's window
    // table stores those raw addresses.
    std::vector<std::unique_ptr<Probe>> probes;
    // Seconds that one Tick advances the timers by, which lets a test cross a long delay in one
    // call.
    float frame = 0.1f;

    // The fixture keeps ownership; the pointer returned is only for the window table.
    Probe* Make(const char* name)
    {
        probes.push_back(std::make_unique<Probe>(name, &log));
        return probes.back().get();
    }
    void SetUp() override
    {
        root.gameState = [this] { return state; };
        // State changes go into the same log as the window calls, so an unexpected change breaks a
        // comparison of the whole log.
        root.setGameState = [this](int s) {
            log.push_back("state " + std::to_string(s));
            state = s;
        };
        root.inputAllowed = [this] { return allowed; };
        root.setInputAllowed = [this](int a) { allowed = a; };
        root.screenHeight = [] { return 600; };
        root.screenWidth = [] { return 800; };
        root.tutorialLesson = [this] { return lesson; };
        root.frameSeconds = [this] { return frame; };
        root.writeFieldMessage = [this](uint16_t type, const void* body, size_t length) {
            const uint8_t* b = static_cast<const uint8_t*>(body);
            written.push_back({type, std::vector<uint8_t>(b, b + length)});
            return writeResult;
        };
        root.printLine = [this](const char* text, uint32_t, int) { lines.push_back(text); };
        root.InitDeviceObjects();
        root.CreateSelectScreen();
        root.CreateInGameInterface();
        root.CreateCityFrame();
        root.CreateChannelWindow();
        // CreateInGameInterface fills this table with windows of its own, so the probes have to go
        // in after it or they would be overwritten.
        auto& w = root.windows;
        w.noticeImages = Make("notice");
        w.missionWindow = Make("mission");
        w.miniMap = Make("minimap");
        w.musicPlayer = Make("music");
        w.timedItemBar = Make("timed");
        w.faqWindow = Make("faq");
        w.voiceChatWindow = Make("voice");
        w.targetMenu = Make("targetmenu");
        w.inventory = Make("inventory");
        // Logged under another name than the probe's own ".input", so the log tells which of the
        // two routes the inventory was given a message by.
        w.inventoryCityWndProc = [this](uint32_t, uintptr_t, intptr_t) {
            log.push_back("inventory.cityInput");
            return 1;
        };
        w.damageNumbers = Make("damage");
        w.unitStatusIcons = Make("status");
        w.quickSlotBar = Make("quickslots");
        w.chatWindow = Make("chat");
        w.battleCountdown = Make("countdown");
        w.itemInfo = Make("iteminfo");
        w.nameTags = Make("nametags");
        w.shown = [this](int type) { return shown.count(type) ? shown[type] : 0; };
        w.mainWndProc = [this](uint32_t, uintptr_t, intptr_t) {
            log.push_back("main.input");
            return 1;
        };
        w.dispatchToPanels = [this](uint32_t, uintptr_t, intptr_t) {
            log.push_back("panels.input");
            return 1;
        };
        w.updatePanels = [this] { log.push_back("updatePanels"); };
        w.mainTick = [this] { log.push_back("main.tick"); };
        w.mainRender = [this] { log.push_back("main.render"); };
        w.closePanels = [this] { log.push_back("closePanels"); };
        w.renderPanels = [this] { log.push_back("panels.render"); };
    }
    // Clearing first limits the log to this one pass, and the returned copy stays unchanged when
    // later passes write to the log.
    std::vector<std::string> Ticks()
    {
        log.clear();
        root.Tick();
        return log;
    }
    // Drops the result of WndProc; a test that needs it calls the root directly.
    std::vector<std::string> Send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0)
    {
        log.clear();
        root.WndProc(nullptr, message, wParam, lParam);
        return log;
    }
    // For checks where only the presence of an entry matters, not its place in the order.
    bool Has(const std::vector<std::string>& l, const std::string& what)
    {
        for (const std::string& s : l)
            if (s == what)
                return true;
        return false;
    }
};

using Log = std::vector<std::string>;

TEST_F(RootFrame, TicksByGameState)
{
    state = 7;
    Log t = Ticks();
    EXPECT_EQ(t, (Log{"updatePanels", "damage.tick", "notice.tick", "mission.tick", "main.tick"}));
    EXPECT_EQ(root.targetIndicator->ticks, 1);
    state = 8;
    t = Ticks();
    EXPECT_EQ(t, (Log{"updatePanels", "damage.tick", "notice.tick", "mission.tick", "main.tick"}));
    // The counters are not reset between passes, so a count that stays at 1 shows that the second
    // pass left the indicator alone.
    EXPECT_EQ(root.targetIndicator->ticks, 1);    // not in state 8
    state = 9;
    // State 9 leaves out the panel update, the damage numbers and the mission window.
    EXPECT_EQ(Ticks(), (Log{"notice.tick", "main.tick"}));
    // One tick after three passes: just one of the states 7, 8 and 9 ticks the city frame.
    EXPECT_EQ(root.cityFrame->ticks, 1);
    state = 17;
    Ticks();    // the channel window has nothing to tick; it stays open
    ASSERT_NE(root.channelWindow, nullptr);
    state = 4;
    Ticks();
    EXPECT_EQ(root.selectScreen->ticks, 1);
    state = 6;
    Ticks();
    EXPECT_EQ(root.loadingScreen->ticks, 1);
    state = 2;
    // An empty log means that no probe or table lambda was called at all.
    EXPECT_TRUE(Ticks().empty());
    // With the interface hidden only the compact set ticks, the music player when shown.
    state = 7;
    // Hiding replaces main.tick with direct ticks of single windows. The minimap and chat get
    // theirs with no shown flag set, while the music player depends on its flag.
    root.interfaceShown = 0;
    shown[CInterfaceRoot::kMusicPlayerWindow] = 1;
    t = Ticks();
    EXPECT_EQ(t, (Log{"updatePanels", "damage.tick", "notice.tick", "mission.tick",
                      "status.tick", "quickslots.tick", "chat.tick", "minimap.tick",
                      "countdown.tick", "music.tick"}));
}

TEST_F(RootFrame, SelectScreenStatesLightTheScene)
{
    std::vector<std::pair<uint32_t, uint32_t>> states;
    std::vector<RootLight> set;
    std::vector<int> enabled;
    root.setRenderState = [&](uint32_t s, uint32_t v) { states.push_back({s, v}); };
    root.setLight = [&](int, const RootLight& l) { set.push_back(l); };
    // Packs light index and switch into one number: light 0 on gives 0 * 10 + 1 = 1, light 1 on
    // gives 11, and light 1 off would give 10.
    root.lightEnable = [&](int i, int on) { enabled.push_back(i * 10 + on); };
    for (int s : {3, 4, 5}) {
        // Emptied for each state, so each one has to set up the whole scene itself and cannot lean
        // on what the state before it left.
        states.clear();
        set.clear();
        enabled.clear();
        state = s;
        root.Render();
        EXPECT_EQ(states, (std::vector<std::pair<uint32_t, uint32_t>>{{137, 1}, {139, 0}}));
        ASSERT_EQ(set.size(), 2u);
        EXPECT_EQ(set[0].type, 3);
        EXPECT_FLOAT_EQ(set[0].diffuse[0], 0.3f);
        EXPECT_FLOAT_EQ(set[0].direction[0], -0.5f);
        EXPECT_FLOAT_EQ(set[0].direction[2], -1.0f);
        EXPECT_EQ(set[1].type, 2);
        EXPECT_FLOAT_EQ(set[1].position[1], -10.0f);
        EXPECT_FLOAT_EQ(set[1].theta, 0.5f);
        EXPECT_FLOAT_EQ(set[1].phi, 1.4f);
        // Both lights are switched on, index 0 first.
        EXPECT_EQ(enabled, (std::vector<int>{1, 11}));
    }
    EXPECT_EQ(root.selectScreen->renders, 3);
    // A restore puts the lights back.
    root.lights[1].phi = 9.0f;
    // The field is spoiled with 9.0 beforehand, so reading 1.4 again proves that the restore
    // rewrites the light's values and does not just send the old ones once more.
    root.RestoreSelectScreen();
    EXPECT_FLOAT_EQ(root.lights[1].phi, 1.4f);
}

TEST_F(RootFrame, FrontOrderDrawPassPutsTheFrontLast)
{
    state = 7;
    // The FAQ window is drawn only because of this flag. The music player, voice chat and target
    // menu stay hidden and so are missing from the log below.
    shown[CInterfaceRoot::kFaqWindow] = 1;
    log.clear();
    root.RenderByFrontOrder();
    // Drawing runs from back to front, so the last entry lies on top. With nothing raised yet the
    // panels come last.
    EXPECT_EQ(log, (Log{"notice.render", "mission.render", "minimap.render", "timed.render",
                        "faq.render", "panels.render"}));
    // Raising gives the mission window the highest order, which moves its drawing from second
    // place to the end, after the panels.
    root.BringWindowToFront(CInterfaceRoot::kMissionWindow);
    log.clear();
    root.RenderByFrontOrder();
    EXPECT_EQ(log.back(), "mission.render");
    // In state 8 the mission window is left out.
    state = 8;
    log.clear();
    root.RenderByFrontOrder();
    EXPECT_FALSE(Has(log, "mission.render"));
}

TEST_F(RootFrame, MessagesReachWindowsByStateAndType)
{
    struct Case { int state; uint32_t message; std::vector<std::string> reached; };
    // The lists are complete and ordered. The mission window appears twice in state 8, so a
    // handler there must cope with being offered the same message again.
    const Case cases[] = {
        {9, kLeftDown, {"notice.input", "main.input", "mission.input"}},
        {8, kLeftDown, {"panels.input", "minimap.input", "mission.input", "main.input", "mission.input"}},
    };
    for (const Case& c : cases) {
        state = c.state;
        EXPECT_EQ(Send(c.message), c.reached) << c.state;
    }
    // The city frame: in state 9 after the main interface, in 8 as window type 4.
    EXPECT_EQ(root.cityFrame->messages, 2);
    state = 3;
    Send(kKeyDown, 'A');
    EXPECT_EQ(root.selectScreen->messages, 1);
    state = 17;
    {
        // All input goes to the channel window: a double click on its chosen row sends it.
        CChannelWindow& channels = *root.channelWindow;
        // Collects the types of what the channel window sends; the stubs below answer the
        // questions it puts to its host.
        std::vector<uint16_t> sentTypes;
        channels.host.canvas = [] { return static_cast<CHudCanvas*>(nullptr); };
        channels.host.send = [&sentTypes](uint16_t type, const void*, int) {
            sentTypes.push_back(type);
            return true;
        };
        channels.host.mapHasHomeCity = [] { return false; };
        channels.host.ownClientIndex = [] { return uint16_t(7); };
        channels.host.leadsFormation = [] { return false; };
        channels.AddChannel({1, {0, 0}, 10});
        channels.UpdateScrollRange();
        // The double click acts on the chosen row, so one is chosen by hand here.
        channels.scroll.selectedLine = 0;
        Send(kKeyDown, 'A');
        EXPECT_TRUE(sentTypes.empty());
        // The point is packed with y in the high 16 bits and x in the low ones: y = 199 + 75 = 274
        // and x = 283 + 50 = 333, which gives 0x0112014D.
        Send(0x0203, 0, intptr_t((199 + 75) << 16 | (283 + 50)));
        EXPECT_EQ(sentTypes, std::vector<uint16_t>{0x3611});
    }
    // Shown flags open the music player, FAQ, voice and target menu to input.
    state = 7;
    // The same four windows are hidden by default, so without these flags the click would not be
    // offered to them.
    for (int type : {7, 10, 11, 14})
        shown[type] = 1;
    Log reached = Send(kLeftDown);
    for (const char* name : {"targetmenu.input", "voice.input", "faq.input", "music.input"})
        EXPECT_TRUE(Has(reached, name)) << name;
    // Nothing but mouse moves while a request awaits its answer.
    allowed = 0;
    EXPECT_TRUE(Send(kLeftDown).empty());
    EXPECT_FALSE(Send(kMouseMove).empty());
}

TEST_F(RootFrame, PickUpKeyAndHidingTheInterface)
{
    int picked = 0;
    int helpless = 0;
    root.pickUpNearbyItems = [&] { ++picked; };
    root.ownCraftHelpless = [&] { return helpless; };
    state = 7;
    // Bits 16 to 23 of lParam carry the scan code and the low word the repeat count: 0x100001 is
    // scan code 0x10, pressed once.
    Log reached = Send(kKeyDown, 'Q', 0x100001);
    EXPECT_EQ(picked, 1);
    EXPECT_TRUE(Has(reached, "panels.input"));    // the pass goes on
    // A helpless craft picks nothing up, so the count stays at 1 after the second press.
    helpless = 1;
    Send(kKeyDown, 'Q', 0x100001);
    EXPECT_EQ(picked, 1);
    // Hiding closes the panels; showing does not.
    EXPECT_EQ(Send(kKeyDown, 'F', 0x210001), (Log{"closePanels"}));
    EXPECT_EQ(root.interfaceShown, 0);
    EXPECT_TRUE(Send(kKeyDown, 'F', 0x210001).empty());
    EXPECT_EQ(root.interfaceShown, 1);
}

TEST_F(RootFrame, RaisingAWindowDropsTypedTextOfBoxesAndTheVoicePartner)
{
    CMessageBoxManager boxes;
    // The manager is local to the test while the root belongs to the fixture and lives longer, so
    // the pointer is taken out again at the end.
    root.windows.messageBoxes = &boxes;
    int partnerCleared = 0;
    root.windows.clearVoicePartner = [&] { ++partnerCleared; };
    boxes.AddBox("Enter", 7, 0, 0, 0, 0, 0, "");
    std::snprintf(boxes.boxes[0]->input, sizeof boxes.boxes[0]->input, "Wing_");
    // Raising the box window itself must keep what the player is typing, but it does clear the
    // voice partner.
    root.BringWindowToFront(CInterfaceRoot::kMessageBoxWindow);
    EXPECT_STREQ(boxes.boxes[0]->input, "Wing_");
    EXPECT_EQ(partnerCleared, 1);
    // Raising the voice window has the opposite effect: the typed text goes, and the partner count
    // stays at 1 because the voice window still needs its partner.
    root.BringWindowToFront(CInterfaceRoot::kVoiceChatWindow);
    EXPECT_STREQ(boxes.boxes[0]->input, "");
    EXPECT_EQ(partnerCleared, 1);
    root.windows.messageBoxes = nullptr;
}

TEST_F(RootFrame, PreviewedEquipmentIsPutBack)
{
    int pending = 1;
    std::vector<std::pair<int, uint64_t>> reapplied;
    int cleared = 0;
    root.previewRestorePending = [&] { return pending; };
    // Positions 2 and 5 hold saved items with the unique numbers 102 and 105; zero marks a
    // position with nothing to put back.
    root.previewSavedUnique = [](int position) { return position == 5 || position == 2 ? uint64_t(100 + position) : 0; };
    root.reapplyEquipment = [&](int p, uint64_t u) { reapplied.push_back({p, u}); };
    // Clearing also ends the pending state, otherwise each later tick would apply the same
    // equipment again.
    root.clearPreview = [&] { ++cleared; pending = 0; };
    state = 8;
    root.Tick();
    // The restore waits while the state is 8 and is carried out by the first tick in state 7.
    EXPECT_TRUE(reapplied.empty());
    state = 7;
    root.Tick();
    // Positions are walked upwards and the empty ones skipped, so 2 comes before 5.
    EXPECT_EQ(reapplied, (std::vector<std::pair<int, uint64_t>>{{2, 102}, {5, 105}}));
    EXPECT_EQ(cleared, 1);
    uint8_t kind = 0;
    root.windows.setBuildingKind = [&](uint8_t k) { kind = k; };
    root.SetCurrentBuildingKind(13);
    EXPECT_EQ(kind, 13);
}

TEST_F(RootFrame, MapNameBanner)
{
    std::vector<std::vector<int>> drawn;
    // Keeps only the top byte of the colour, the alpha, since the fade shows there.
    root.drawCachedImage = [&](CUiWindow*, int number, int x, int y, uint32_t colour) {
        drawn.push_back({number, x, y, int(colour >> 24)});
        return 1;
    };
    root.ownMapIndex = [] { return 2001; };
    int war = 0, pk = 1;
    root.warMode = [&] { return war; };
    root.pkMap = [&] { return pk; };
    root.loadingScreen->bannerShown = 1;
    state = 7;
    frame = 4.0f;
    root.Tick();    // colour at 0 s, then 4 s on
    // The tick computes the colour before it adds the frame time, so the first one still sees 0 s
    // and an alpha of 0.
    EXPECT_EQ(root.loadingScreen->bannerColor, 0x00FFFFFFu);   // fading in from nothing
    root.Tick();    // colour at 4 s: fully shown
    root.RenderInGameOverlay();
    ASSERT_EQ(drawn.size(), 2u);
    // The first image is numbered by the map index itself, here 2001, and is drawn at full alpha.
    EXPECT_EQ(drawn[0], (std::vector<int>{2001, 248, 113, 255}));
    EXPECT_EQ(drawn[1][0], 1111);
    // pk is still 1 here, so getting 5555 instead of 1111 shows that war mode is tested first.
    // With both off the image is 9999.
    war = 1;
    drawn.clear();
    root.RenderInGameOverlay();
    EXPECT_EQ(drawn[1][0], 5555);
    war = 0;
    pk = 0;
    drawn.clear();
    root.RenderInGameOverlay();
    EXPECT_EQ(drawn[1][0], 9999);
    // Two ticks of 4 s have used up 8 s, so even a half-second step now ends the banner: the sum
    // counts, not the length of a frame.
    frame = 0.5f;
    root.Tick();    // past 8 s: the banner ends
    EXPECT_EQ(root.loadingScreen->bannerShown, 0);
}

TEST_F(RootFrame, FrameAnimations)
{
    // -2 is a quest number that no call here passes, so it tells "not requested" apart from any
    // real request.
    int loaded = 0, advanceResult = 1, questStarted = -2, released = 0;
    // Zero means loaded. The comma counts the load and then yields that zero; another name yields
    // 1 for a failure.
    root.animation.load = [&](const char* name) { return std::string(name) == "Prolog.tex" ? (++loaded, 0) : 1; };
    // 1 keeps the animation running and 0 ends it at the next tick.
    root.animation.advance = [&](float) { return advanceResult; };
    root.animation.release = [&] { ++released; };
    root.animation.questManagerExists = [] { return 1; };
    root.animation.requestQuestStart = [&](int32_t q) { questStarted = q; };
    root.animation.wndProc = [&](uint32_t message, uintptr_t key, intptr_t) {
        if (message == kKeyDown && key == 0x1B)
            advanceResult = 0;    // a skippable animation stops on Escape
        return 2;
    };
    state = 7;
    // The second entry is the quest number that the end action requests, 501.
    const int32_t target[2] = {0, 501};
    EXPECT_EQ(root.PlayFrameAnimation(0, "Prolog.tex", target, 3, 1), 0);
    // State 10 lasts while the animation plays; the state it began in, 7, has to be remembered for
    // the way back.
    EXPECT_EQ(state, 10);
    root.Tick();
    EXPECT_EQ(questStarted, -2);
    // In state 10 the message goes to the animation, and its own result comes back unchanged.
    EXPECT_EQ(root.WndProc(nullptr, kKeyDown, 0x1B, 0), 2);
    // Escape only makes advance return 0. Leaving state 10 and starting the quest happen in this
    // tick, not while the key is handled.
    root.Tick();
    EXPECT_EQ(state, 7);
    EXPECT_EQ(questStarted, 501);
    // At least one release is required; the exact number is left open.
    EXPECT_GE(released, 1);
    // A missing archive still runs the end action and leaves the state.
    questStarted = -2;
    // The caller gets a fixed failure code, not the 1 that load returned. The quest is still
    // requested, so a lost archive cannot block the story.
    EXPECT_EQ(root.PlayFrameAnimation(0, "Missing.tex", target, 3, 0), int32_t(0x80004005));
    EXPECT_EQ(state, 7);
    EXPECT_EQ(questStarted, 501);
    EXPECT_EQ(root.frameAnimation.playing, 0);
}

TEST_F(RootFrame, PrivateShops)
{
    state = 7;
    EXPECT_EQ(root.RequestBazaarItemList(0x0A0B, 1, 1), 1);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].first, 0x4B09);
    // The client index travels as 16 bits, low byte first: 0x0A0B becomes 0B 0A.
    EXPECT_EQ(written[0].second, (std::vector<uint8_t>{0x0B, 0x0A}));
    // A request that was sent locks input until its answer arrives.
    EXPECT_EQ(allowed, 0);
    allowed = 1;
    EXPECT_EQ(root.RequestBazaarItemList(0x0C0D, 2, 1), 1);
    // Shop kind 2 asks with another message type than kind 1, but with the same two-byte body.
    EXPECT_EQ(written[1].first, 0x4B29);
    EXPECT_EQ(written[1].second, (std::vector<uint8_t>{0x0D, 0x0C}));
    // A failed write leaves input allowed.
    allowed = 1;
    writeResult = 0;
    root.RequestBazaarItemList(0x0C0D, 2, 1);
    EXPECT_EQ(allowed, 1);
    // No shop, or no send: nothing.
    EXPECT_EQ(root.RequestBazaarItemList(0x0C0D, 0, 1), 0);
    EXPECT_EQ(root.RequestBazaarItemList(0x0C0D, 1, 0), 0);
    // Two good requests and the failed one reached the writer; the two refused calls did not.
    EXPECT_EQ(written.size(), 3u);

    root.OpenVisitedBazaar(nullptr, 0);
    EXPECT_EQ(state, 8);
    ASSERT_NE(root.visitedShop, nullptr);
    // The call carries no client, so the owner is the one remembered from the requests above.
    EXPECT_EQ(root.visitedShop->ownerClient, 0x0C0D);
    // A new list empties the open window instead of making another.
    CPrivateShopVisitorWindow* first = root.visitedShop;
    // A marker: if the window is kept but emptied, the pointer stays the same and the row falls
    // back to -1.
    first->selectedRow = 3;
    root.OpenVisitedBazaar(nullptr, 0);
    EXPECT_EQ(root.visitedShop, first);
    EXPECT_EQ(root.visitedShop->selectedRow, -1);
    // The shop window takes input before the inventory, which takes it in the building
    // layout it is drawn in beside the shop.
    log.clear();
    root.OfferToWindow(CInterfaceRoot::kPrivateShopWindow, kLeftDown, 0, 0);
    // The shop window is no probe, so only the inventory leaves an entry, and it does so through
    // its building route.
    EXPECT_EQ(log, (Log{"inventory.cityInput"}));
    // The window only asks to be closed and the root's next tick drops it, so its pointer must not
    // be used after that.
    root.visitedShop->closeRequest = 1;
    root.Tick();
    EXPECT_EQ(root.visitedShop, nullptr);
    EXPECT_EQ(state, 7);
    EXPECT_EQ(root.visitedShopClient, 0);

    // The own shop: a running shop skill is only cancelled.
    int running = 1, cancelled = 0;
    root.bazaar.ownShopSkillRunning = [&] { return running; };
    root.bazaar.cancelOwnShopSkill = [&] { ++cancelled; };
    // With 164 in the second slot the own shop opens as kind 2.
    const int32_t codes[4] = {0, 164, 0, 0};
    root.OpenOwnBazaar(codes);
    EXPECT_EQ(root.ownShop->kind, 2);
    root.CloseBazaar(1);
    EXPECT_EQ(cancelled, 1);
    // Cancelling leaves the window open; it takes another close, once the skill has stopped, to
    // remove it.
    EXPECT_NE(root.ownShop, nullptr);
    running = 0;
    root.CloseBazaar(1);
    EXPECT_EQ(root.ownShop, nullptr);
}

TEST_F(RootFrame, ShutdownCountdown)
{
    int closed = 0, cancels = 0, tracks = 0, ended = 0, endedNow = 0, trackResult = 0;
    root.closeOpenBuilding = [&] { ++closed; };
    root.leftPanelIsTrade = [] { return 1; };
    root.sendTradeCancel = [&] { ++cancels; };
    // The result picks the ending: 0 ends the game at once, 1 ends it through endGameAfterLeave.
    root.beginLeaveTrack = [&] { ++tracks; return trackResult; };
    root.endGameAfterLeave = [&] { ++ended; };
    root.endGameNow = [&] { ++endedNow; };
    state = 7;
    root.OnServerShutdownNotice();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "You will be disconnected when the server goes down in 30 seconds.");
    frame = 0.4f;
    for (int i = 0; i < 9; ++i)
        root.Tick();    // 26.4 s left
    // Nine ticks of 0.4 s give only four lines, one for each new whole second: 29.6 and 29.2 both
    // count as 29, then 28.8 prints 28. The \\r is a backslash and a letter in the text, not a
    // carriage return.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         lines[0], "\\r 29 sec\\r      until game exit.",
                         "\\r 28 sec\\r      until game exit.", "\\r 27 sec\\r      until game exit.",
                         "\\r 26 sec\\r      until game exit."}));
    frame = 30.0f;
    // Two ticks past the end: the counts of 1 below show that the closing steps run once and are
    // not repeated.
    root.Tick();
    root.Tick();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(tracks, 1);
    EXPECT_EQ(endedNow, 1);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(root.shutdownRunning, 0);
    trackResult = 1;
    // A second notice starts again from 30 s. The frame is still 30 s long, so one tick reaches
    // exactly zero, which already counts as the end.
    root.OnServerShutdownNotice();
    root.Tick();
    EXPECT_EQ(ended, 1);
}

TEST_F(RootFrame, AnswerCallsTheRootCarriesOut)
{
    CMessageBoxManager boxes;
    root.BindMessageBoxes(&boxes);
    std::vector<std::pair<uint32_t, size_t>> voice;
    // Records the command word and the payload length, enough to tell a bare command from one with
    // data.
    root.sendVoiceData = [&](uint32_t word, const void*, size_t length) {
        voice.push_back({word, length});
        return 1;
    };
    std::vector<AnswerCall> passed;
    // Receives the calls the root hands on to the game.
    root.performAnswerCall = [&](const AnswerCallRecord& call) { passed.push_back(call.call); };
    int chatReset = 0;
    root.resetChatInput = [&] { ++chatReset; };
    root.writeImMessage = [&](uint16_t type, const void*, size_t) {
        written.push_back({type, {}});
        return 1;
    };

    // Closing the brigade voice chat: the IM message, the hang-up, then the brigade page.
    boxes.AddBox("Do you want to close brigade voice chat?", 63, 0, 0, 0, 0, 0, "");
    boxes.boxes.back()->OnAnswer(0);
    EXPECT_EQ(written.back().first, 0xD085);
    EXPECT_EQ(voice, (std::vector<std::pair<uint32_t, size_t>>{{0x81, 0}}));
    // Only these two calls are handed on; the message, the hang-up and the printed line are the
    // root's own work.
    EXPECT_EQ(passed, (std::vector<AnswerCall>{AnswerCall::VoiceState, AnswerCall::BrigadeVoiceClosed}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Brigade call has been closed.");
    boxes.CloseBox(63);

    // Joining a formation voice chat goes to the voice program with its 32-byte payload.
    root.fillAnswerFacts = [](AnswerFacts& f) {
        f.inFormation = 1;
        f.ownName = "Pilot";
    };
    voice.clear();
    boxes.AddBox("Do you want to participate in formation voice chat?", 52, 0, 0, 0, 0, 0, "");
    boxes.boxes.back()->OnAnswer(0);
    EXPECT_EQ(voice, (std::vector<std::pair<uint32_t, size_t>>{{0x2A2, 32}}));
    boxes.CloseBox(52);

    // A notice that ends the game, an input kind's reset, a confirmed purchase.
    boxes.AddBox("The game ends.", 41, 0, 0, 0, 0, 0, "");
    boxes.boxes.back()->OnAnswer(0);
    EXPECT_EQ(state, 12);
    boxes.CloseBox(41);
    boxes.AddBox("Enter", 7, 0, 0, 0, 0, 0, "");
    // Answer 1 and not 0: the reset belongs to the other button of this input box.
    boxes.boxes.back()->OnAnswer(1);
    EXPECT_EQ(chatReset, 1);
    boxes.CloseBox(7);
    root.visitedShopKind = 1;
    root.visitedShopClient = 5;
    // The notice above moved the state to 12, so it is put back before the shop opens.
    state = 7;
    root.OpenVisitedBazaar(nullptr, 0);
    // The purchase question's OK confirms the trade the window asked about.
    std::vector<uint16_t> sent;
    root.shopHost.writeFieldMessage = [&](uint16_t type, const void*, size_t) {
        sent.push_back(type);
        return 1;
    };
    // The window is already open, so its own host gets the recorder as well as the root's copy.
    root.visitedShop->host.writeFieldMessage = root.shopHost.writeFieldMessage;
    uint8_t record[40] = {};
    record[0] = 1;              // item number 1
    record[4] = 1;              // count 1
    record[8] = 10;             // price 10
    record[16] = 0x77;          // unique number
    root.visitedShop->AddSellOffer(record);
    root.visitedShop->selectedRow = 0;
    // Only asks. The single message expected below is the one sent when the question is answered
    // with 0.
    root.visitedShop->ConfirmTrade(0);
    boxes.AddBox("Do you want to purchase %s?", 94, 0, 0, 0, 0, 0, "");
    boxes.boxes.back()->OnAnswer(0);
    EXPECT_EQ(sent, (std::vector<uint16_t>{0x4B0C}));
    boxes.CloseBox(94);
    // The manager ends with this test body, before the root does.
    root.windows.messageBoxes = nullptr;
}

}  // namespace
