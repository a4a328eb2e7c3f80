// The mission window's showing, starting, take-off check, tick, drawing and input.
#include "windows/community/MissionWindow.h"

#include "core/services/GameRules.h"
#include "gamedata/QuestManager.h"
#include "interface/HudCanvas.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace
{
// These are the Win32 values of WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP and WM_MOUSEWHEEL.
// WndProc hands other messages to the base class and then passes on them.
constexpr uint32_t kMsgMouseMove = 0x0200;
constexpr uint32_t kMsgLeftDown = 0x0201;
constexpr uint32_t kMsgLeftUp = 0x0202;
constexpr uint32_t kMsgWheel = 0x020A;
constexpr int kTrackLength = 310;
constexpr uint32_t kNoticeColour = 0xFFB4FF;
constexpr uint32_t kTitleColour = 0x00A8FF;
constexpr uint32_t kWhite = 0xFFFFFF;
// The reward item treated apart: hovering it shows its count as text drawn here, such as
// "SPI:500", and MouseMove leaves it out of the item information window.
constexpr uint32_t kSpi = 7000022;
constexpr uint16_t kGatedMap = 3002;
// The kinds given to host.addBox. A notice goes with parameter 0, while the abandon and offer
// boxes carry the quest they ask about.
constexpr int kBoxNotice = 39;
constexpr int kBoxAbandon = 50;
constexpr int kBoxOffer = 85;

// Both ends are excluded: Inside(v, 100, 120) holds for 101 to 119. Two areas that share an edge
// therefore never both claim the pixel on it.
bool Inside(int v, int a, int b)
{
    return a < v && v < b;
}
}  // namespace

CMissionWindow::CMissionWindow(CNodeBase* parent) : CTracedWindow("CMissionWindow", parent) {}

CMissionWindow::~CMissionWindow() = default;

void CMissionWindow::Front()
{
    if (host.bringToFront)
        host.bringToFront();
}

void CMissionWindow::Message(const char* text)
{
    if (host.addMessage)
        host.addMessage(text, kNoticeColour, 0);
}

// Returns 1 when refused and 0 when done, whether it showed or hid the window. The refusal comes
// before the mode is looked at, so hiding with mode 0 is refused as well during the nation choice
// or on a map that forbids missions.
int CMissionWindow::Show(int mode)
{
    if (nationChoiceMode == 1 || (host.mapForbidsMissions && host.mapForbidsMissions()))
        return 1;
    // Centres the window: on a 1024 by 768 screen it lands at 217, 186. The bars are placed from x
    // and y, so they have to be placed again after this.
    x = ScreenWidth() / 2 - 295;
    y = ScreenHeight() / 2 - 198;
    PlaceScrollBars();
    ClearPanels();
    if (mode == 0) {
        visible = 0;
        if (host.clearTutorialFlag)
            host.clearTutorialFlag();
        return 0;
    }
    RebuildList();
    visible = 1;
    return 0;
}

void CMissionWindow::ResetSelection()
{
    selectedRow = -1;
    filter = 0;
    ResetScrollBars();
    ClearPanels();
    RebuildList();
}

// Index 0 stands for no quest and sends nothing, as does a missing quest manager.
void CMissionWindow::ReportSuccess(uint32_t questIndex)
{
    CQuestManager* quests = Quests();
    if (questIndex != 0 && quests != nullptr)
        quests->RequestSuccess(int32_t(questIndex), 0);
}

// A quest that is not a party quest passes for everyone; a party quest needs formation role 1.
// Drawing and input both ask this, so a button hidden by the rule does not act either.
bool CMissionWindow::PartyRuleAllows(const CQuestRecord& quest)
{
    Character own;
    OwnCharacter(&own);
    return !CQuestRecord::IsPartyQuest(quest) || own.formationRole == 1;
}

// Returns 1 when the character may go and 0 at the first blocking condition, after telling the
// player why. Starting a mission and the take-off, map and go buttons all pass through here.
int CMissionWindow::CheckTakeOffEquipment()
{
    // Without the equipped hook every position counts as empty, so the check fails at the engine.
    const auto worn = [this](int position) { return host.equipped && host.equipped(position); };
    // A missing radar only warns; the engine and armor checks below are the ones that stop the
    // action.
    if (!worn(0))
        Message("No radar has been fitted.");
    if (!worn(6)) {
        Message("Please equip an engine first.");
        return 0;
    }
    if (!worn(5)) {
        Message("Cannot proceed as armor is not fitted.");
        return 0;
    }
    Character own;
    OwnCharacter(&own);
    // The row is checked against the list size before it is used as an index, because -1 means no
    // selection. The nation quest is refused in any formation role other than 0.
    if (selectedRow >= 0 && size_t(selectedRow) < listQuests.size() && listQuests[size_t(selectedRow)] == kNationQuest &&
        own.formationRole != 0) {
        Message("You cannot select a Nation while in a formation.");
        return 0;
    }
    if (own.flying) {
        Message("Unable to take off.");
        return 0;
    }
    return 1;
}

// Does nothing for index 0, a failed equipment check or an unknown quest. Otherwise it may hide
// the window, arm the completion check that Tick polls, and then either play an animation or send
// the start request.
void CMissionWindow::StartMission(uint32_t questIndex)
{
    if (questIndex == 0 || CheckTakeOffEquipment() == 0)
        return;
    CQuestManager* quests = Quests();
    const CQuestRecord* quest = quests != nullptr ? quests->FindQuest(int32_t(questIndex)) : nullptr;
    if (quest == nullptr)
        return;
    // End type 0 leaves the window open; other types close it before the request goes out.
    if (quest->QUEST_END_TYPE != 0)
        visible = 0;
    Character own;
    OwnCharacter(&own);
    // The character is already on a map that some quest names as its meeting area, so Tick is told
    // to start asking whether a quest is complete. A non-null quest above guarantees that quests
    // is not null here.
    if (quests->FindQuestByMeetAreaMap(own.map) != nullptr)
        completionCheckPending = 1;
    // End type 4 plays the animation with the quest number and returns, so no start request is
    // sent from this method.
    if (quest->QUEST_END_TYPE == 4) {
        if (host.playFrameAnimation)
            host.playFrameAnimation("Influence.tex", questIndex);
        return;
    }
    quests->RequestStart(int32_t(questIndex), 0, 0, nullptr);
}

void CMissionWindow::Tick()
{
    CTracedWindow::Tick();
    CQuestManager* quests = Quests();
    // The offer stays pending over as many ticks as it takes until no quest is current and the
    // start requirements hold. Clearing pendingOffer afterwards keeps the question from being
    // asked again on the next tick.
    if (pendingOffer == 1 && pendingOfferQuest != nullptr && quests != nullptr && quests->CurrentQuest() == nullptr &&
        CheckStartRequirements(*pendingOfferQuest) == 1) {
        char text[96];
        // The name is cut to 40 characters, which makes the text at most 62 characters and leaves
        // room in the 96-byte buffer.
        std::snprintf(text, sizeof text, "Do you want to start %.40s?", pendingOfferQuest->QUEST_NAME);
        if (host.addBox)
            host.addBox(kBoxOffer, text, uint32_t(pendingOfferQuest->QUEST_INDEX));
        pendingOffer = 0;
    }
    // Asks again on each tick until the hook returns a quest number. That quest is reported once,
    // and clearing the flag ends the polling.
    if (completionCheckPending == 1 && host.checkQuestCompletion) {
        const uint32_t done = host.checkQuestCompletion();
        if (done != 0) {
            ReportSuccess(done);
            completionCheckPending = 0;
        }
    }
    TickTimer();
}

// An unset interfaceShown hook counts as shown and an unset mapForbidsMissions hook as not
// forbidden, so without hooks only characterMode decides.
bool CMissionWindow::HudButtonsShown(const Character& own)
{
    const bool interfaceShown = !host.interfaceShown || host.interfaceShown();
    const bool forbidden = host.mapForbidsMissions && host.mapForbidsMissions();
    return own.characterMode && interfaceShown && !forbidden;
}

// The null test on hudQuest comes before its map is read. MouseUp relies on this: once this
// returns true it reads hudQuest->EVENT_MAP without a test of its own.
bool CMissionWindow::MapButtonShown(const Character& own)
{
    return HudButtonsShown(own) && hudQuest != nullptr && hudQuest->EVENT_MAP != 0 && PartyRuleAllows(*hudQuest);
}

bool CMissionWindow::StartButtonShown()
{
    const CQuestRecord* quest = SelectedQuest();
    return startDisabled == 0 && quest != nullptr && PartyRuleAllows(*quest);
}

// Draws the selection bar first and the row's marker over it. Rows are 17 pixels apart; with the
// bar at position 5, r = 2 is list row 7, with its selection bar at y + 114. RenderListTexts and
// the row test in MouseDown use the same spacing and must change with it.
void CMissionWindow::RenderListPictures()
{
    for (int r = 0; r < kListRows; ++r) {
        const int row = listBar.position + r;
        if (row >= int(listNames.size()))
            break;
        if (row == selectedRow)
            canvas->DrawImage("missel", float(x + 35), float(y + 80 + 17 * r));
        canvas->DrawImage("misradn", float(x + 41), float(y + 84 + 17 * r));
    }
}

void CMissionWindow::RenderListTexts()
{
    for (int r = 0; r < kListRows; ++r) {
        const int row = listBar.position + r;
        if (row >= int(listNames.size()))
            break;
        canvas->DrawTextLine(textSlotBase + r, float(x + 53), float(y + 80 + 17 * r), listNames[size_t(row)].c_str(),
                             RowColour(row));
    }
}

// The title lines stay put while the details scroll below them by the bar's position. With two
// title lines, these sit at y + 77 and y + 94, and the first detail line at y + 93 + 34 = y + 127,
// a gap wider than the normal 17 pixels.
void CMissionWindow::RenderDetails()
{
    const int t = int(titleLines.size());
    for (int i = 0; i < t && i < kDetailRows; ++i)
        canvas->DrawTextLine(textSlotBase + 20 + i, float(x + 324), float(y + 77 + 17 * i), titleLines[size_t(i)].c_str(),
                             kTitleColour);
    const int top = detailBar.position;
    for (int i = 0; t + i <= kDetailRows && top + i < int(detailLines.size()); ++i)
        canvas->DrawTextLine(textSlotBase + 30 + i, float(x + 324), float(y + 93 + 17 * (t + i)),
                             detailLines[size_t(top + i)].c_str(), kWhite);
}

// Counts the leading reward items that have a name, at most four, and stops at the first without
// one, so items after it are not shown. The bounds on both vectors let RenderRewards and MouseMove
// index them below this count. Without the itemName hook the result is 0.
int CMissionWindow::ShownRewardItems()
{
    int shown = 0;
    while (shown < 4 && size_t(shown) < rewardItems.size() && size_t(shown) < rewardCounts.size() &&
           host.itemName && !host.itemName(rewardItems[size_t(shown)]).empty())
        ++shown;
    return shown;
}

// Fills up to five slots, 52 pixels apart: items first, then the non-zero reward values. The hover
// texts are gathered on the way and drawn last, so that they lie over the icons.
void CMissionWindow::RenderRewards()
{
    int slot = 0;
    std::vector<std::string> hoverTexts(5);
    const int items = ShownRewardItems();
    for (; slot < items; ++slot) {
        const size_t k = size_t(slot);
        char icon[16];
        // An icon is named by its item number padded to eight digits, so 7000022 becomes
        // "07000022".
        std::snprintf(icon, sizeof icon, "%08u", unsigned(rewardItems[k]));
        canvas->DrawImage(icon, float(x + 310 + 52 * slot), float(y + 330));
        // Other items show the item information window while hovered (MouseMove).
        if (rewardItems[k] == kSpi) {
            char text[32];
            std::snprintf(text, sizeof text, "SPI:%d", int(rewardCounts[k]));
            hoverTexts[k] = text;
        }
    }
    static const uint32_t kValueIcons[4] = {7011210, 7011220, 7011240, 7011230};
    static const char* const kLabels[4] = {"EXP points:", "Level:", "Fame value:", "Bonus stats:"};
    // A zero value takes no slot. With two items, some EXP, no level and some fame, EXP goes to
    // slot 2 at x + 414 and fame to slot 3 at x + 466. Four items leave room for one value, and
    // the slot limit also keeps hoverTexts in range.
    for (int v = 0; v < 4 && slot < 5; ++v) {
        if (rewardValues[v] == 0)
            continue;
        char icon[16];
        std::snprintf(icon, sizeof icon, "%08u", unsigned(kValueIcons[v]));
        canvas->DrawImage(icon, float(x + 310 + 52 * slot), float(y + 330));
        char text[48];
        std::snprintf(text, sizeof text, "%s%d", kLabels[v], rewardValues[v]);
        hoverTexts[size_t(slot)] = text;
        ++slot;
    }
    for (int s = 0; s < 5; ++s) {
        // The hover flags come from the last MouseMove. A slot without text is skipped, which
        // covers empty slots and items described by the item information window.
        if (!rewardHover[s] || hoverTexts[size_t(s)].empty())
            continue;
        const float sx = float(x + 310 + 52 * s);
        if (host.drawTooltipFrame) {
            canvas->Flush();   // the frame draws itself, over the lines queued so far
            // The frame's width follows the text at 6.5 pixels a character, rounded down: the
            // seven characters of "SPI:500" give 45.
            host.drawTooltipFrame(int(sx), y + 362, int(6.5 * double(hoverTexts[size_t(s)].size())));
        }
        canvas->DrawTextLine(textSlotBase + 45, sx, float(y + 360), hoverTexts[size_t(s)].c_str(), kTitleColour);
    }
}

void CMissionWindow::Render()
{
    CTracedWindow::Render();
    if (canvas == nullptr)
        return;
    // The nation choice takes the place of the mission window and the HUD buttons, so nothing
    // below is drawn while it is on.
    if (nationChoiceMode) {
        // Its pictures share a pass and its forty lines go out together.
        canvas->BeginBatch();
        RenderNationChoice();
        canvas->EndBatch();
        return;
    }
    if (visible) {
        // A requested refresh is done once, at the next drawing of the visible window. It falls
        // back to the first row when nothing is selected, then builds the texts that RenderDetails
        // shows.
        if (refreshOnRender == 1) {
            if (selectedRow < 0)
                selectedRow = 0;
            BuildRequirementTexts();
            refreshOnRender = 0;
        }
        // The pictures under the texts go into one sprite pass, and the texts follow: a text
        // line between two pictures closes the pass and the next picture reopens it, and
        // each pass saves and restores the whole device state.
        canvas->BeginBatch();
        canvas->DrawImage("misbak", float(x), float(y));
        static const char* const kTabs[4] = {"misnor", "misnor", "missce", "misscd"};
        // A tab outside 1 to 3 falls back to 1, which keeps the index in the table. The filter dot
        // and the button images below are guarded in the same way.
        canvas->DrawImage(kTabs[tab >= 1 && tab <= 3 ? tab : 1], float(x + 15), float(y + 24));
        canvas->DrawImage("misradn", float(x + 38), float(y + 347));
        canvas->DrawImage("misradn", float(x + 98), float(y + 347));
        canvas->DrawImage("misradn", float(x + 188), float(y + 347));
        static const int kDotX[3] = {36, 96, 186};
        canvas->DrawImage("radio_a", float(x + kDotX[filter >= 0 && filter <= 2 ? filter : 0]), float(y + 345));
        RenderListPictures();
        if (StartButtonShown()) {
            static const char* const kStart[4] = {"mistarn", "mistaro", "mistars", "mistanot"};
            // The image numbers form runs of four, one per button: 13 for start, 17 for take-off,
            // 21 for map and 25 for go. Subtracting the run's first number gives the table index,
            // so 15, the pressed start button, picks "mistars".
            canvas->DrawImage(kStart[startImage >= 13 && startImage <= 16 ? startImage - 13 : 0], float(x + 485),
                              float(y + 290));
        }
        RenderListTexts();
        RenderDetails();
        // A long mission name runs under the list's bar, which covers it: the bars and the
        // reward row open the second pass.
        listBar.Render(*canvas);
        detailBar.Render(*canvas);
        RenderRewards();
        canvas->EndBatch();
    }
    // The HUD buttons are drawn whether or not the window is open. The go button belongs to the
    // window but sits in this block, so it also needs the HUD conditions.
    Character own;
    OwnCharacter(&own);
    if (HudButtonsShown(own)) {
        canvas->BeginBatch();
        const int w = ScreenWidth(), h = ScreenHeight();
        static const char* const kTakeOff[4] = {"goshn", "gosho", "goshs", "goshnot"};
        canvas->DrawImage(kTakeOff[takeOffImage >= 17 && takeOffImage <= 20 ? takeOffImage - 17 : 0], float(w - 127),
                          float(h - 72));
        if (MapButtonShown(own)) {
            static const char* const kMap[4] = {"migon", "migoo", "migos", "migonot"};
            canvas->DrawImage(kMap[mapImage >= 21 && mapImage <= 24 ? mapImage - 21 : 0], float(w - 252), float(h - 72));
        }
        if (visible && selectedInProgress != nullptr && selectedInProgress->EVENT_MAP != 0 &&
            PartyRuleAllows(*selectedInProgress)) {
            static const char* const kGo[4] = {"mgdflt", "mgov", "mgpsh", "mgdis"};
            canvas->DrawImage(kGo[goImage >= 25 && goImage <= 28 ? goImage - 25 : 0], float(x + 430), float(y + 290));
        }
        canvas->EndBatch();
    }
}

// Updates the button images and reward hover flags that Render reads later. Inside the window it
// returns before the HUD buttons are tested, so they do not react through it.
int CMissionWindow::MouseMove(int mx, int my)
{
    if (visible) {
        if (dragging) {
            // The new corner is the corner at the press plus the mouse's travel since then. With
            // the window at 200, pressed at 210 and moved to 260, x becomes 250. The scroll bars
            // hold screen positions and have to follow.
            x = dragX + (mx - dragMouseX);
            y = dragY + (my - dragMouseY);
            PlaceScrollBars();
            return kConsumed;
        }
        // The start area lies inside the go area, so it is tested first. When starting is
        // disabled, the whole strip belongs to the go button.
        if (Inside(my, y + 290, y + 307) && Inside(mx, x + 485, x + 549) && startDisabled == 0) {
            if (listNames.empty())
                return kPassed;
            startImage = startPressed ? 15 : 14;
        } else if (Inside(my, y + 290, y + 307) && Inside(mx, x + 430, x + 550) && selectedInProgress != nullptr) {
            goImage = goPressed ? 27 : 26;
        } else {
            startImage = listNames.empty() ? 16 : 13;
            goImage = 25;
        }
        // The call with item 0 precedes the slot tests, so a hovered item's call is the last one
        // made and otherwise the zero call stands.
        if (host.showItemTooltip)
            host.showItemTooltip(0, 0, 0, 0);
        const int items = ShownRewardItems();
        for (int s = 0; s < 5; ++s) {
            // A slot's active part is its first 27 pixels and the rest of the 52 is a gap: slot 1
            // reaches from x + 362 to x + 389, ends excluded.
            rewardHover[s] = Inside(mx, x + 310 + 52 * s, x + 337 + 52 * s) && Inside(my, y + 330, y + 357) ? 1 : 0;
            if (rewardHover[s] && s < items && rewardItems[size_t(s)] != kSpi && host.showItemTooltip)
                host.showItemTooltip(rewardItems[size_t(s)], int(rewardCounts[size_t(s)]), x + 310 + 52 * s, y + 362);
        }
        if (Inside(mx, x, x + kWidth) && Inside(my, y, y + kHeight))
            return kConsumed;
    }
    Character own;
    OwnCharacter(&own);
    const int w = ScreenWidth(), h = ScreenHeight();
    takeOffImage = own.characterMode && Inside(mx, w - 127, w - 3) && Inside(my, h - 72, h - 42)
                       ? (takeOffPressed ? 19 : 18)
                       : 17;
    if (own.characterMode && hudQuest != nullptr && Inside(mx, w - 252, w - 128) && Inside(my, h - 72, h - 42)) {
        mapImage = mapPressed ? 23 : 22;
        return kPassed;
    }
    mapImage = 21;
    return kPassed;
}

// The areas are tested in order and most claim the press by returning. Buttons are merely marked
// as pressed here; their action waits for MouseUp over the same spot.
int CMissionWindow::MouseDown(int mx, int my)
{
    if (visible) {
        if (Inside(mx, x, x + 565) && Inside(my, y, y + 20)) {
            // Keeps the corner and the mouse position as they were at the press, which MouseMove
            // needs to work out the drag. It does not return, and the test of the whole window
            // further down consumes the press.
            dragX = x;
            dragY = y;
            dragMouseX = mx;
            dragMouseY = my;
            dragging = 1;
            Front();
        }
        for (int r = 0; r < kListRows; ++r) {
            if (listBar.position + r >= int(listNames.size()))
                break;
            if (Inside(mx, x + 53, x + 296) && Inside(my, y + 80 + 17 * r, y + 97 + 17 * r)) {
                // The visible row plus the scroll position gives the list row: the third visible
                // row at position 5 selects row 7. The selection must be set before the texts are
                // rebuilt for it.
                selectedRow = listBar.position + r;
                Front();
                BuildRequirementTexts();
                return kConsumed;
            }
        }
        if (Inside(mx, x + 500, x + 554) && Inside(my, y + 55, y + 71)) {
            if (abandonableQuest != 0 && abandonAllowed) {
                Front();
                if (host.addBox)
                    host.addBox(kBoxAbandon, "Do you really want to abandon this mission?.", abandonableQuest);
                abandonableQuest = 0;
                selectedInProgress = nullptr;
                hudQuest = nullptr;
            } else if (host.addBox) {
                host.addBox(kBoxNotice,
                            selectedRow < 0 ? "Please choose your mission." : "This mission cannot be abandoned.", 0);
            }
            return kConsumed;
        }
        if (Inside(my, y + 342, y + 362)) {
            int chosen = -1;
            if (Inside(mx, x + 40, x + 100))
                chosen = 0;
            else if (Inside(mx, x + 101, x + 190))
                chosen = 1;
            else if (Inside(mx, x + 191, x + 285))
                chosen = 2;
            if (chosen >= 0) {
                Front();
                // The panels are cleared and the new filter stored before RebuildList runs.
                // Filters other than 0 then disable starting, which hides the start button and
                // gives its area to the go button.
                ClearPanels();
                filter = chosen;
                RebuildList();
                startDisabled = filter != 0 ? 1 : 0;
                return kConsumed;
            }
        }
        if (Inside(my, y + 24, y + 38)) {
            // The tabs do not run in number order across the window: the left one is 2, the middle
            // one 1 and the right one 3.
            int chosen = -1;
            if (Inside(mx, x + 15, x + 120))
                chosen = 2;
            else if (Inside(mx, x + 121, x + 192))
                chosen = 1;
            else if (Inside(mx, x + 193, x + 300))
                chosen = 3;
            if (chosen >= 0) {
                Front();
                ClearPanels();
                tab = chosen;
                RebuildList();
                return kConsumed;
            }
        }
        if (Inside(my, y + 290, y + 307)) {
            if (Inside(mx, x + 485, x + 549) && startDisabled == 0) {
                Front();
                if (!listNames.empty()) {
                    startImage = 15;
                    startPressed = 1;
                    return kConsumed;
                }
                startImage = 16;
                return kPassed;
            }
            if (Inside(mx, x + 430, x + 550) && selectedInProgress != nullptr) {
                Front();
                goImage = 27;
                goPressed = 1;
                return kConsumed;
            }
        }
        if (Inside(mx, x + 570, x + 590) && Inside(my, y, y + 20)) {
            Front();
            Show(0);
            return kConsumed;
        }
        if (Inside(mx, x, x + kWidth) && Inside(my, y, y + kHeight)) {
            Front();
            return kConsumed;
        }
    }
    if (host.interfaceShown && !host.interfaceShown())
        return kPassed;
    // A press that gets past the window drops old HUD press marks first, so that a later release
    // can act only on the button pressed now.
    takeOffPressed = 0;
    mapPressed = 0;
    Character own;
    OwnCharacter(&own);
    const int w = ScreenWidth(), h = ScreenHeight();
    if (HudButtonsShown(own) && Inside(mx, w - 127, w - 3) && Inside(my, h - 72, h - 42)) {
        Front();
        takeOffImage = 19;
        takeOffPressed = 1;
        return kConsumed;
    }
    // Where the button is not drawn (on the city maps, or for a quest without a map) the
    // spot is empty and takes no press.
    if (MapButtonShown(own) && Inside(mx, w - 252, w - 128) && Inside(my, h - 72, h - 42)) {
        Front();
        mapImage = 23;
        mapPressed = 1;
        return kConsumed;
    }
    return kPassed;
}

// Carries out the button that was pressed, if the release is still over it. Every path returns
// kPassed, so a release is not claimed here even when it did something.
int CMissionWindow::MouseUp(int mx, int my)
{
    Character own;
    OwnCharacter(&own);
    const int w = ScreenWidth(), h = ScreenHeight();
    if (visible) {
        const CQuestRecord* quest = SelectedQuest();
        const bool onRow = Inside(my, y + 290, y + 307);
        if (onRow && Inside(mx, x + 485, x + 549) && startPressed && startDisabled == 0 && quest != nullptr) {
            // StartMission may hide the window and can itself refuse, so a release here does not
            // guarantee a request.
            if (PartyRuleAllows(*quest) && filter != 1)
                StartMission(uint32_t(quest->QUEST_INDEX));
            startImage = 14;
        }
        // Both quests are tested because both are used: the map of hudQuest must be non-zero,
        // while the destination stored below comes from selectedInProgress.
        if (onRow && Inside(mx, x + 430, x + 550) && goPressed && hudQuest != nullptr && hudQuest->EVENT_MAP != 0 &&
            selectedInProgress != nullptr && own.characterMode && quest != nullptr && PartyRuleAllows(*quest)) {
            if (CheckTakeOffEquipment() == 0)
                return kPassed;
            goImage = 26;
            visible = 0;
            if (host.takeOff)
                host.takeOff();
            questMapToFly = selectedInProgress->EVENT_MAP;
        }
    }
    if (takeOffPressed && own.characterMode && Inside(mx, w - 127, w - 3) && Inside(my, h - 72, h - 42)) {
        if (CheckTakeOffEquipment() == 0)
            return kPassed;
        CQuestManager* quests = Quests();
        // Taking off waits for the quest that the gated map requires. When no such quest is found,
        // the way is free. A non-null gate also means quests is not null, so IsCompleted can be
        // called.
        const int32_t required = host.mapRequiredQuest ? host.mapRequiredQuest(kGatedMap) : 0;
        const CQuestRecord* gate = quests != nullptr ? quests->FindQuest(required) : nullptr;
        if (gate == nullptr || quests->IsCompleted(required)) {
            if (host.takeOff)
                host.takeOff();
            takeOffImage = 18;
            // A plain take-off clears the quest map, so a destination left from an earlier map or
            // go button is not kept.
            questMapToFly = 0;
        } else if (host.addBox) {
            char text[96];
            // With the name cut to 40 characters the text is at most 90 long, within the 96-byte
            // buffer.
            std::snprintf(text, sizeof text, "Take off possible after '%.40s' mission accomplishment!", gate->QUEST_NAME);
            host.addBox(kBoxNotice, text, 0);
        }
    }
    if (mapPressed && MapButtonShown(own) && Inside(mx, w - 252, w - 128) && Inside(my, h - 72, h - 42)) {
        if (CheckTakeOffEquipment() == 0)
            return kPassed;
        if (host.takeOff)
            host.takeOff();
        mapImage = 22;
        questMapToFly = hudQuest->EVENT_MAP;
    }
    dragging = 0;
    startPressed = goPressed = takeOffPressed = mapPressed = 0;
    return kPassed;
}

// Gives both bars their screen positions from x and y, so it must run after every change of these,
// as Show and the drag do. The areas split the window at x + 297 and x + 298, the list to the left
// and the details to the right.
void CMissionWindow::PlaceScrollBars()
{
    listBar.Configure(x + 295, y + 50, kTrackLength, kListRows, 11, 38);
    listBar.SetListArea(x, y, x + 297, y + 398);
    detailBar.Configure(x + 565, y + 50, kTrackLength, kDetailRows, 11, 38);
    detailBar.SetListArea(x + 298, y, x + 592, y + 398);
}

void CMissionWindow::ResetScrollBars()
{
    PlaceScrollBars();
    listBar.Reset();
    listBar.SetItemCount(int(listNames.size()));
    detailBar.Reset();
    detailBar.SetItemCount(int(detailLines.size()));
}

// The list's bar and then the details' bar see the visible window's messages first.
int CMissionWindow::ScrollBarsFirst(uint32_t message, uintptr_t wParam, int mx, int my)
{
    if (!visible)
        return kPassed;
    for (CListScroll* bar : {&listBar, &detailBar}) {
        int answer = kPassed;
        // The wheel's turn is the signed high word of wParam. The cast to 16 bits keeps the sign:
        // 0xFF88 becomes -120 rather than 65416.
        if (message == kMsgWheel)
            answer = bar->Wheel(int(int16_t((wParam >> 16) & 0xFFFF)), mx, my);
        else if (message == kMsgMouseMove)
            answer = bar->MouseMove(mx, my);
        else if (message == kMsgLeftDown)
            answer = bar->ButtonDown(mx, my);
        else if (message == kMsgLeftUp)
            answer = bar->ButtonUp();
        // The first bar to consume the message ends the loop, so the details' bar does not see it,
        // and WndProc then skips the window's own handling.
        if (answer == kConsumed)
            return kConsumed;
    }
    return kPassed;
}

int CMissionWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    if (message != kMsgMouseMove && message != kMsgLeftDown && message != kMsgLeftUp && message != kMsgWheel)
        return kPassed;
    int mx = 0, my = 0;
    // The hook's cursor point is preferred. Without one, the position comes from lParam, x in the
    // low word and y in the high word, both read as signed so that positions left of or above the
    // origin stay negative.
    if (!host.cursorPoint || !host.cursorPoint(&mx, &my)) {
        mx = int(int16_t(uint32_t(lParam) & 0xFFFF));
        my = int(int16_t((uint32_t(lParam) >> 16) & 0xFFFF));
    }
    // The nation choice gets the mouse before the scroll bars and the mission window, which see
    // nothing while it is on. The wheel is passed on unused.
    if (nationChoiceMode)
        return message == kMsgWheel ? kPassed : NationChoiceWndProc(message, mx, my);
    if (ScrollBarsFirst(message, wParam, mx, my) == kConsumed)
        return kConsumed;
    if (message == kMsgWheel)
        return kPassed;
    if (message == kMsgMouseMove)
        return MouseMove(mx, my);
    if (message == kMsgLeftDown)
        return MouseDown(mx, my);
    return MouseUp(mx, my);
}
