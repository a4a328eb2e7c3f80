/*
 * Lists the missions an NPC offers, describes the selected one and lets the player start, finish
 * or abandon it. The owner fills the board with Reset and then AddMission for each quest; row
 * numbers link the mission map, the names and the started marks. WndProc feeds the two scroll bars
 * first, rebuilds the description when the list bar reports another line, and then handles the
 * buttons. BuildDescription writes text lines that Render draws, and ends by setting the NPC's
 * speech. Quest state, item records and requests all go through host hooks, which are tested
 * before use.
 */
#include "windows/community/MissionBoardWindow.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/QuestRecord.h"
#include "interface/HudCanvas.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uint32_t kLeftButtonUp = 0x0202;
constexpr uint32_t kMouseWheel = 0x020A;

// Canvas text slots: eleven list rows, then eleven description rows.
constexpr int kListSlot = 8140;
constexpr int kDescriptionSlot = 8160;

constexpr uint32_t kSelectedColour = 0x010101;
constexpr uint32_t kStartedColour = 0x00FFFF;
constexpr uint32_t kOfferedColour = 0xFF8080;
constexpr uint32_t kDescriptionColour = 0xDEDEDE;

bool Strict(int v, int low, int high)
{
    return low < v && v < high;
}

// The unit kinds a mask names, run together: B-GEAR, M-GEAR, A-GEAR, I-GEAR.
std::string UnitList(uint16_t mask)
{
    std::string units;
    // One set bit in a group of four is enough: 0x0110 gives "M-GEARA-GEAR", and 0 gives an empty
    // text.
    if (mask & 0x000F)
        units += "B-GEAR";
    if (mask & 0x00F0)
        units += "M-GEAR";
    if (mask & 0x0F00)
        units += "A-GEAR";
    if (mask & 0xF000)
        units += "I-GEAR";
    return units;
}
}  // namespace

CMissionBoardWindow::CMissionBoardWindow(CNodeBase* parent) : CTracedWindow("CMissionBoardWindow", parent)
{
    Reset();
}

CMissionBoardWindow::~CMissionBoardWindow() = default;

int CMissionBoardWindow::Left() const
{
    return ((canvas != nullptr ? canvas->ScreenWidth() : 800) - 720) / 2;
}

int CMissionBoardWindow::Bottom() const
{
    return canvas != nullptr ? canvas->ScreenHeight() : 600;
}

// Must run again when the canvas size changes, since the bars store absolute positions. The list
// area is 187 pixels high, which over eleven rows gives the 17 pixels per row that Render uses;
// changing one without the other would make clicks pick the wrong row.
void CMissionBoardWindow::Layout()
{
    const int X0 = Left(), H = Bottom();
    listBar.Configure(X0 + 210, H - 443, 188, kRowsShown, 11, 38);
    listBar.SetListArea(X0 + 32, H - 441, X0 + 203, H - 254);
    descriptionBar.Configure(X0 + 430, H - 443, 188, kRowsShown, 11, 38);
    descriptionBar.SetListArea(X0 + 234, H - 434, X0 + 430, H - 247);
}

int32_t CMissionBoardWindow::InitDeviceObjects()
{
    Layout();
    for (int& mark : started)
        mark = 0;
    return CTracedWindow::InitDeviceObjects();
}

int32_t CMissionBoardWindow::RestoreDeviceObjects()
{
    // The flag makes repeated calls harmless to the pairing: the base class is restored once per
    // invalidation, and InvalidateDeviceObjects likewise does nothing unless restored.
    if (restored)
        return 0;
    Layout();
    if (canvas != nullptr) {
        for (int i = 0; i < kRowsShown; ++i) {
            canvas->SetTextFont(kListSlot + i, 9, 0, 0, 256, 32);
            canvas->SetTextFont(kDescriptionSlot + i, 9, 0, 0, 256, 32);
        }
    }
    restored = 1;
    return CTracedWindow::RestoreDeviceObjects();
}

int32_t CMissionBoardWindow::InvalidateDeviceObjects()
{
    if (!restored)
        return 0;
    restored = 0;
    return CTracedWindow::InvalidateDeviceObjects();
}

int32_t CMissionBoardWindow::DeleteDeviceObjects()
{
    restored = 0;
    return CTracedWindow::DeleteDeviceObjects();
}

// The bar's selected line and selectedRow both go back to -1 together; if they differed, the next
// mouse message would look like a new selection. The started marks can stay, because AddMission
// writes the mark of each row it fills.
void CMissionBoardWindow::Reset()
{
    joinState = cancelState = kIdle;
    std::memset(names, 0, sizeof names);
    std::memset(lines, 0, sizeof lines);
    selectedRow = -1;
    lineCount = 0;
    missions.clear();
    listBar.Reset();
    listBar.SetItemCount(0);
    descriptionBar.Reset();
    descriptionBar.SetItemCount(0);
}

// Returns 0 when the mission was added and 1 when it was refused: unknown quest, already
// completed, or board full. Rows are numbered from 0 without gaps in the order of the calls.
int CMissionBoardWindow::AddMission(int32_t quest)
{
    const CQuestRecord* record = host.findQuest ? host.findQuest(quest) : nullptr;
    if (record == nullptr || (host.isCompleted && host.isCompleted(quest)))
        return 1;
    const int row = int(missions.size());
    if (row >= kMaxMissions)
        return 1;
    missions[row] = quest;
    // The precision bounds the read, as the record's name need not be terminated, and the slot
    // size bounds the write, so a long name is cut.
    std::snprintf(names[row], kSlotSize, "%.*s", int(strnlen(record->QUEST_NAME, sizeof record->QUEST_NAME)),
                  record->QUEST_NAME);
    // A snapshot taken when the row is added: the row colour follows this mark, while OnButton
    // asks the host for the current state.
    started[row] = host.isInProgress && host.isInProgress(quest) ? 1 : 0;
    listBar.SetItemCount(int(missions.size()));
    return 0;
}

// The selected row can be -1 or lie below the last mission; neither is a key of the map, so both
// give null.
const CQuestRecord* CMissionBoardWindow::SelectedMission() const
{
    const auto it = missions.find(selectedRow);
    if (it == missions.end() || !host.findQuest)
        return nullptr;
    return host.findQuest(it->second);
}

// Render uses this to choose between the end and the join picture. OnButton makes the same test,
// so the two must stay alike for the button to do what it shows.
bool CMissionBoardWindow::SelectedCanEnd() const
{
    const CQuestRecord* mission = SelectedMission();
    const int32_t npc = host.openNpcIndex ? host.openNpcIndex() : -1;
    return mission != nullptr && npc >= 0 && host.canCompleteAtNpc && host.canCompleteAtNpc(*mission, npc);
}

// Button 0 is join or end, button 1 is cancel. The quest state is asked for anew on each click,
// not taken from the started marks.
void CMissionBoardWindow::OnButton(int button)
{
    const CQuestRecord* mission = SelectedMission();
    if (mission == nullptr)
        return;
    const int32_t quest = mission->QUEST_INDEX;
    const bool inProgress = host.isInProgress && host.isInProgress(quest);
    // Abandoning needs a mission in progress and no open NPC. Nothing is abandoned here: the
    // question box gets the quest number, and the row is remembered in abandonRow.
    if (button == 1) {
        if (!inProgress)
            return;
        abandonRow = listBar.selectedLine;
        if (host.addBox)
            host.addBox("Do you really want to abandon this mission?.", 50, uint32_t(quest));
        return;
    }
    const int32_t npc = host.openNpcIndex ? host.openNpcIndex() : -1;
    if (npc < 0)
        return;
    // Completion is tested before progress; the other way round, a started mission that is ready
    // to hand in would just get the "already been started" box.
    if (host.canCompleteAtNpc && host.canCompleteAtNpc(*mission, npc)) {
        if (host.requestSuccess)
            host.requestSuccess(quest);
        abandonRow = listBar.selectedLine;
    } else if (inProgress) {
        if (host.addBox)
            host.addBox("That mission has already been started.", 39, 0);
    } else if (mission->QUEST_START_TYPE != 5) {
        if (host.requestStart)
            host.requestStart(quest);
    } else if (host.addBox) {
        host.addBox("Please enter coupon number.", 73, uint32_t(quest));
    }
}

// Lines past kMaxLines are dropped without notice and long ones are cut to the slot size. Names
// from records are passed as arguments, not as the format, because a percent sign in them would be
// read as a conversion.
void CMissionBoardWindow::AddLine(const char* format, ...)
{
    if (lineCount >= kMaxLines)
        return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(lines[lineCount], kSlotSize, format, args);
    va_end(args);
    ++lineCount;
}

bool CMissionBoardWindow::HasRecord(uint32_t item) const
{
    return host.itemInfo && host.itemInfo(item) != nullptr;
}

std::string CMissionBoardWindow::ItemName(uint32_t item) const
{
    const ItemInfo* info = host.itemInfo ? host.itemInfo(item) : nullptr;
    return info != nullptr ? std::string(info->name, strnlen(info->name, sizeof info->name)) : std::string();
}

void CMissionBoardWindow::AddPlainItem(int32_t item, int32_t count)
{
    if (!HasRecord(uint32_t(item))) {
        AddLine("%s", "");   // the slot stays empty until the record is known
        return;
    }
    if (uint32_t(item) == kSpiItem)
        AddLine("   %d(SPI)", count);
    else
        AddLine("   %s : %dpieces", ItemName(uint32_t(item)).c_str(), count);
}

// Lays out one reward or starting item by three questions: is it limited to some unit kinds, is it
// counted per piece of another item, and is it SPI. An unknown item still takes one empty line.
void CMissionBoardWindow::AddPayItem(const QuestPayItem& pay)
{
    if (!HasRecord(uint32_t(pay.item))) {
        AddLine("%s", "");
        return;
    }
    const bool spi = uint32_t(pay.item) == kSpiItem;
    const std::string name = ItemName(uint32_t(pay.item));
    // A per number without an item record counts as no per item, so the plain wording is used.
    const bool perPiece = HasRecord(uint32_t(pay.per));
    const std::string per = perPiece ? ItemName(uint32_t(pay.per)) : std::string();
    // A mask with all bits set means every unit kind, so no unit list is shown.
    if (pay.target == 0xFFFF) {
        if (perPiece && spi)
            AddLine("   %d(SPI)(%s per 1 piece)", pay.count, per.c_str());
        else if (perPiece)
            AddLine("   %s : %dpiece(%s per 1 piece)", name.c_str(), pay.count, per.c_str());
        else if (spi)
            AddLine("   %d(SPI)", pay.count);
        else
            AddLine("   %s : %dpieces", name.c_str(), pay.count);
        return;
    }
    const std::string units = UnitList(pay.target);
    if (perPiece && spi) {
        AddLine("   [%s] %d(SPI)(%s per 1 piece)", units.c_str(), pay.count, per.c_str());
    } else if (perPiece) {
        // Unit list and item name go on two lines here, while SPI fits on one. A count of 2
        // limited to 0x000F gives "[B-GEAR]" and below it the name with "2 piece".
        AddLine("   [%s]", units.c_str());
        AddLine("    %s: %d piece(%s per 1 piece)", name.c_str(), pay.count, per.c_str());
    } else if (spi) {
        AddLine("   [%s] : %d(SPI)", units.c_str(), pay.count);
    } else {
        AddLine("   [%s]", units.c_str());
        AddLine("    %s: %d piece", name.c_str(), pay.count);
    }
}

// Rewrites all lines from the record; a section whose list is empty or whose value is zero leaves
// out its heading too. The order of the blocks is the order on screen, and if the lines run out
// the last blocks are the ones lost.
void CMissionBoardWindow::BuildDescription(const CQuestRecord& d)
{
    std::memset(lines, 0, sizeof lines);
    lineCount = 0;
    AddLine("Title : %.*s", int(strnlen(d.QUEST_NAME, sizeof d.QUEST_NAME)), d.QUEST_NAME);
    if (d.QUEST_TYPE == 2)
        AddLine("%s", "Characteristic : Unlimited repeated mission");
    // A minimum of 1 or less with an unlimited maximum is no restriction and gives no line. 5 to
    // 30 prints "5 ~ 30", while a minimum of 10 with a maximum above 100 prints "10 ~".
    if (d.S_REQ_LEVEL.minimum > 1 || d.S_REQ_LEVEL.maximum != kQuestRangeUnlimited) {
        if (d.S_REQ_LEVEL.maximum <= 100)
            AddLine("%s%d ~ %d ", "Limit level : ", d.S_REQ_LEVEL.minimum, d.S_REQ_LEVEL.maximum);
        else
            AddLine("%s%d ~", "Limit level : ", d.S_REQ_LEVEL.minimum);
    }
    if (d.QUEST_TYPE == 1 && host.findQuest) {
        if (const CQuestRecord* next = host.findQuest(d.NEXT_QUEST_INDEX))
            AddLine("Next mission : %.*s", int(strnlen(next->QUEST_NAME, sizeof next->QUEST_NAME)), next->QUEST_NAME);
    }
    if (!d.S_REQ_ITEM.empty()) {
        AddLine("%s", "Preparation details");
        for (const QuestItemCount& item : d.S_REQ_ITEM)
            AddPlainItem(item.number, item.count);
    }
    if (!d.S_PAY_ITEM.empty()) {
        AddLine("%s", "Provided at the beginning");
        for (const QuestPayItem& pay : d.S_PAY_ITEM)
            AddPayItem(pay);
    }
    if (!d.C_REQ_ITEM.empty()) {
        AddLine("%s", "Necessary item for completion :");
        for (const QuestItemCount& item : d.C_REQ_ITEM)
            AddPlainItem(item.number, item.count);
    }
    if (!d.C_PAY_ITEM.empty()) {
        AddLine("%s", "Quest Rewards");
        for (const QuestPayItem& pay : d.C_PAY_ITEM)
            AddPayItem(pay);
    }
    if (!d.C_RANDOM_PAY_ITEM.empty()) {
        AddLine("%s", "Reward item probability");
        for (const QuestRandomPay& random : d.C_RANDOM_PAY_ITEM) {
            // Without a record for the item that is opened there is no name for the group's
            // heading, so its entries are skipped as well.
            if (!HasRecord(uint32_t(random.per)))
                continue;
            AddLine(" * %s per 1 piece", ItemName(uint32_t(random.per)).c_str());
            // The count comes from the record and is clamped to the size of the entries array, so
            // a negative or too large value cannot index outside it.
            const int n = random.entryCount < 0 ? 0 : (random.entryCount > QuestRandomPay::kMaxEntries
                                                            ? QuestRandomPay::kMaxEntries
                                                            : random.entryCount);
            for (int i = 0; i < n; ++i) {
                const QuestRandomPayEntry& e = random.entries[i];
                if (uint32_t(e.item) == kSpiItem)
                    AddLine("   %d(SPI)(probability:%d%%)", e.count, int(e.weight));
                else
                    AddLine("   %s:%dpieces(probability:%d%%)", ItemName(uint32_t(e.item)).c_str(), e.count,
                            int(e.weight));
            }
        }
    }
    if (!d.C_MIX_ITEM.empty()) {
        AddLine("%s", "Reward item (combined)");
        for (const QuestMix& mix : d.C_MIX_ITEM) {
            if (HasRecord(uint32_t(mix.resultItem)))
                AddLine(" * Result item : %s", ItemName(uint32_t(mix.resultItem)).c_str());
            // Probability is in hundredths of a percent, and a certain result (10000) gets no
            // line. The division drops the fraction: 2550 shows as 25%.
            if (mix.probability != 10000)
                AddLine("   [production probability : %d%%]", int(mix.probability) / 100);
            AddLine("%s", "   [Material item]");
            const int n = mix.sourceCount < 0 ? 0 : (mix.sourceCount > QuestMix::kMaxSources ? QuestMix::kMaxSources
                                                                                              : mix.sourceCount);
            for (int i = 0; i < n; ++i)
                AddPlainItem(mix.sources[i].number, mix.sources[i].count);
        }
    }
    if (d.C_PAY_BONUS_STAT != 0)
        AddLine("Awarded bonus stats : %d", int(d.C_PAY_BONUS_STAT));
    if (d.C_PAY_FAME != 0)
        AddLine("Awarded fame risen : %d", d.C_PAY_FAME);
    if (d.C_PAY_STATUS != 0)
        AddLine("Awarded identity risen : %d", d.C_PAY_STATUS);
    if (d.C_PAY_LEVEL != 0)
        AddLine("Awarded level risen : %d", int(d.C_PAY_LEVEL));
    if (d.C_PAY_EXPERIENCE != 0)
        AddLine("Awarded experience points risen : %d", d.C_PAY_EXPERIENCE);
    if (d.C_PAY_PROPENSITY != 0)
        AddLine("Awarded identity value risen : %d", d.C_PAY_PROPENSITY);
    // Has to follow the last AddLine, since the bar's range comes from the finished count: 30
    // lines give a range of 20. A position left from a longer description is clamped to it.
    descriptionBar.SetItemCount(lineCount);
    SetTalk(d);
}

// Chooses the NPC's words by quest state. The second argument of setNpcText tells the talk (0)
// from the mission description (1), which is set just for a quest neither started nor completed.
void CMissionBoardWindow::SetTalk(const CQuestRecord& d)
{
    if (!host.setNpcText)
        return;
    const int32_t quest = d.QUEST_INDEX;
    const bool inProgress = host.isInProgress && host.isInProgress(quest);
    const bool completed = host.isCompleted && host.isCompleted(quest);
    if (!inProgress && !completed) {
        host.setNpcText(d.QUEST_NPC_INFO.PRE_TALK.c_str(), 0);
        host.setNpcText(d.DESCRIPTION.c_str(), 1);
        return;
    }
    const int32_t npc = host.openNpcIndex ? host.openNpcIndex() : -1;
    // Progress is tested before completion, so a quest reported as both gets the middle talk. If
    // the open NPC is neither the giver nor the one to meet, the text is left as it was.
    if (inProgress) {
        if (npc == d.QUEST_NPC_INFO.NPC_INDEX)
            host.setNpcText(d.QUEST_NPC_INFO.MID_TALK.c_str(), 0);
        else if (npc == d.C_REQ_MEET_NPC_INFO.NPC_INDEX)
            host.setNpcText(d.C_REQ_MEET_NPC_INFO.MID_TALK.c_str(), 0);
        return;
    }
    // When the giver is also the NPC to meet, the success talk is read from the giver's block,
    // otherwise from the other NPC's.
    if (d.QUEST_NPC_INFO.NPC_INDEX == d.C_REQ_MEET_NPC_INFO.NPC_INDEX)
        host.setNpcText(d.QUEST_NPC_INFO.SUCCESS_TALK.c_str(), 0);
    else
        host.setNpcText(d.C_REQ_MEET_NPC_INFO.SUCCESS_TALK.c_str(), 0);
}

void CMissionBoardWindow::Render()
{
    CTracedWindow::Render();
    if (canvas == nullptr)
        return;
    const int X0 = Left(), H = Bottom();
    canvas->DrawImage("shmtitle", float(X0 + 10), float(H - 504));
    canvas->DrawImage("shmback", float(X0 + 12), float(H - 481));
    char name[16];
    std::snprintf(name, sizeof name, "shmcan0%d", cancelState);
    canvas->DrawImage(name, float(X0 + 406), float(H - 242));
    const int top = listBar.position;
    // Drawn before the row texts so that the bar lies under them. With nothing selected, -1 minus
    // the position is negative and no bar is drawn.
    if (selectedRow - top >= 0 && selectedRow - top < kRowsShown)
        canvas->DrawImage("shmline", float(X0 + 33), float(H - 441 + 17 * (selectedRow - top)));
    // Text slots follow the visible row k, while names, marks and the selection use the list row.
    // The bar can scroll one row past the end, so the row is checked against the mission count.
    for (int k = 0; k < kRowsShown; ++k) {
        const int row = top + k;
        if (row >= int(missions.size()) || row >= kMaxMissions || names[row][0] == '\0')
            break;
        const uint32_t colour = row == selectedRow ? kSelectedColour : (started[row] ? kStartedColour : kOfferedColour);
        canvas->DrawTextLine(kListSlot + k, float(X0 + 32), float(H - 441 + 17 * k), names[row], colour);
    }
    // Asked on each frame, so the picture changes from join to end as soon as the host reports the
    // mission as ready.
    std::snprintf(name, sizeof name, SelectedCanEnd() ? "shmend0%d" : "shmjoi0%d", joinState);
    canvas->DrawImage(name, float(X0 + 340), float(H - 242));
    canvas->Flush();
    listBar.Render(*canvas);
    for (int k = 0; k < kRowsShown && descriptionBar.position + k < lineCount; ++k)
        canvas->DrawTextLine(kDescriptionSlot + k, float(X0 + 234), float(H - 434 + 16 * k),
                             lines[descriptionBar.position + k], kDescriptionColour);
    descriptionBar.Render(*canvas);
}

// Both buttons share one height band. Presses and releases outside it leave the states alone;
// moves are handled anywhere, so leaving a button makes it idle and a later release on it starts
// no action.
int CMissionBoardWindow::Buttons(uint32_t message, int x, int y)
{
    const int X0 = Left(), H = Bottom();
    const bool band = Strict(y, H - 242, H - 225);
    const bool overJoin = band && Strict(x, X0 + 340, X0 + 404);
    const bool overCancel = band && Strict(x, X0 + 406, X0 + 444);
    if (message == kMouseMove) {
        joinState = overJoin ? (joinState == kPressed ? kPressed : kHovered) : kIdle;
        cancelState = overCancel ? (cancelState == kPressed ? kPressed : kHovered) : kIdle;
    } else if (message == kLeftButtonDown && band) {
        joinState = overJoin ? kPressed : kIdle;
        cancelState = overCancel ? kPressed : kIdle;
    } else if (message == kLeftButtonUp && band) {
        if (overJoin && joinState == kPressed)
            OnButton(0);
        if (overCancel && cancelState == kPressed)
            OnButton(1);
        joinState = overJoin ? kHovered : kIdle;
        cancelState = overCancel ? kHovered : kIdle;
    }
    return kPassed;
}

int CMissionBoardWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    int x = 0, y = 0;
    // The wheel uses the cursor point from the host, not lParam. The two list areas do not
    // overlap, so at most one bar takes the message.
    if (message == kMouseWheel) {
        if (host.cursorPoint)
            host.cursorPoint(&x, &y);
        const int delta = int(int16_t((wParam >> 16) & 0xFFFF));
        if (listBar.Wheel(delta, x, y) == kConsumed)
            return kConsumed;
        return descriptionBar.Wheel(delta, x, y) == kConsumed ? kConsumed : kPassed;
    }
    if (message != kMouseMove && message != kLeftButtonDown && message != kLeftButtonUp)
        return kPassed;
    x = int(int16_t(lParam & 0xFFFF));
    y = int(int16_t((lParam >> 16) & 0xFFFF));
    if (host.mirrorPoint)
        host.mirrorPoint(&x, &y);
    auto pass = [&](CListScroll& bar) {
        if (message == kMouseMove)
            return bar.MouseMove(x, y);
        if (message == kLeftButtonDown)
            return bar.ButtonDown(x, y);
        return bar.ButtonUp();
    };
    // A consumed message is a thumb grab or drag on the list bar and must not reach the other bar
    // or the buttons. A release returns kPassed from both bars, so both stop dragging and the
    // buttons still see it.
    if (pass(listBar) == kConsumed)
        return kConsumed;
    // The bar passes a line click on, so a new selection shows up as this difference. Comparing
    // first means the description and the NPC's talk are rebuilt once per change, not on each
    // mouse move.
    if (listBar.selectedLine != selectedRow) {
        selectedRow = listBar.selectedLine;
        const auto it = missions.find(selectedRow);
        const CQuestRecord* mission = it != missions.end() && host.findQuest ? host.findQuest(it->second) : nullptr;
        if (mission != nullptr)
            BuildDescription(*mission);
    }
    if (pass(descriptionBar) == kConsumed)
        return kConsumed;
    return Buttons(message, x, y);
}
