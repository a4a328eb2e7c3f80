// The mission window's objective lines at the top right, the mission timer and the
// two-nation choice that ends the nation mission.
#include "windows/community/MissionWindow.h"

#include "core/services/TextLayout.h"
#include "gamedata/QuestManager.h"
#include "interface/HudCanvas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// The values equal Windows' WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP; they are written out
// here and no Windows header is included.
constexpr uint32_t kNationMouseMove = 0x0200;
constexpr uint32_t kNationLeftDown = 0x0201;
constexpr uint32_t kNationLeftUp = 0x0202;
constexpr uint32_t kHudWhite = 0xFFFFFF;
constexpr int kMaxDropLines = 4;
// Stand-by size of the choice dialog, used for centring and hit tests when there is no canvas to
// measure the background image.
constexpr int kNationWidth = 760, kNationHeight = 540;
// The same numbers serve three ends: RequestSuccess receives them, nationChoice stores them while
// a confirmation is open, and RenderNationChoice compares against them as plain 2 and 4. Change
// them together.
constexpr uint32_t kKestrima = 2, kHalvoren = 4;
constexpr int kCrowdedNationSound = 81;

// Both ends are excluded: a button spanning 133 to 253 reacts from 134 to 252.
bool InsideNation(int v, int a, int b)
{
    return a < v && v < b;
}

// The format must take a string first and an integer second. Results longer than 159 characters
// are cut.
std::string Format(const char* format, const char* a, int n)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, n);
    return text;
}

// Entry k belongs under heading k in OpenNationChoice, so both nations' tables keep the same order
// and length.
const char* const kKestrimaTexts[3] = {
    ("Port Aster's eastern wing stands between the frontier fleets and the old colonies. As a pilot of "
     "Kestrima you fly with the Lantern Wing, which keeps the trade lanes open."),
    ("Kestrima grew from the shipyards of the first settlers; its council of captains rules by vote and "
     "keeps its markets free but costly."),
    "The Lantern Wing is led by Commodore Ysa Trell, who trusts fast gears and long patrols."};
const char* const kHalvorenTexts[3] = {
    ("Port Aster's western wing faces the deep belt where the miners' holds lie. As a pilot of Halvoren "
     "you fly with the Anvil Guard, which shields the ore convoys."),
    "Halvoren was founded by the mining guilds; its stewards rule by contract and keep order before trade.",
    "The Anvil Guard is led by Marshal Oren Kade, who trusts heavy armour and close formations."};
}  // namespace

// Besides returning the lines it stores the quest in progress in hudQuest and its number in
// hudQuestIndex. The order is name, targets, person to find, level line, remaining time, held
// items, kill counts; since the end is cut at kObjectiveLines, the progress counts are the first
// to go.
std::vector<std::string> CMissionWindow::ObjectiveLines()
{
    std::vector<std::string> lines;
    CQuestManager* quests = Quests();
    hudQuest = quests != nullptr ? quests->CurrentQuest() : nullptr;
    if (hudQuest == nullptr)
        return lines;
    const CQuestRecord& q = *hudQuest;
    // The name field has a fixed size, so the read stops at its end even if no terminating zero is
    // found.
    lines.push_back(std::string(q.QUEST_NAME, strnlen(q.QUEST_NAME, sizeof q.QUEST_NAME)));
    const auto itemName = [this](int32_t item) {
        return host.itemName ? host.itemName(uint32_t(item)) : std::string();
    };
    const auto monsterName = [this](int32_t monster) {
        return host.monsterName ? host.monsterName(uint32_t(monster)) : std::string();
    };
    // Items named as targets are remembered here, so that their held counts can follow further
    // down, after the timer line.
    std::vector<int32_t> remembered;
    for (const QuestItemCount& need : q.C_REQ_ITEM) {
        // The name already takes one line, so this allows four item targets: after the fourth the
        // size is 5 and the loop ends.
        if (lines.size() > 4)
            break;
        const std::string name = itemName(need.number);
        // An empty name means there is no item record, which also drops entries that name no real
        // item.
        if (name.empty() || need.count < 0)
            continue;
        lines.push_back(Format("Target : %s %d pieces", name.c_str(), need.count));
        remembered.push_back(need.number);
    }
    for (const QuestItemCount& kill : q.C_REQ_MONSTER) {
        const std::string name = monsterName(kill.number);
        if (!name.empty())
            lines.push_back(Format("Target : %s %d pieces", name.c_str(), kill.count));
    }
    int dropLines = 0;
    for (const QuestItemSource& need : q.itemSources) {
        // The limit is tested once per item source, not per line, so a source dropped by several
        // monsters is still listed in full.
        if (dropLines >= kMaxDropLines)
            break;
        const std::string item = itemName(need.item);
        if (item.empty() || need.count < 0)
            continue;
        // One source can give several lines, one for each named monster that drops it, but the
        // item is remembered once, and only if at least one of those lines was made.
        bool drawn = false;
        for (const QuestMonsterDrop& drop : q.monsterDrops) {
            if (drop.item != need.item)
                continue;
            const std::string monster = monsterName(drop.monster);
            if (monster.empty())
                continue;
            char text[160];
            std::snprintf(text, sizeof text, "Target : %s(%s) %dpieces", item.c_str(), monster.c_str(), int(need.count));
            lines.push_back(text);
            ++dropLines;
            drawn = true;
        }
        if (drawn)
            remembered.push_back(need.item);
    }
    if (q.C_REQ_MEET_NPC_INFO.NPC_NAME[0] != 0) {
        char text[64];
        // At most 40 characters of the name are used; with the fixed text that makes 48, which
        // fits the buffer.
        std::snprintf(text, sizeof text, "Find [%.40s]!", q.C_REQ_MEET_NPC_INFO.NPC_NAME);
        lines.push_back(text);
    }
    // No "Go through [%s]!" line: the quest script has no keyword for a go-through map,
    // so no quest has one (the meeting area's map is where the quest ends, not a map to
    // pass through).
    if (q.QUEST_END_TYPE == 2)
        lines.push_back("Raise your level by one");
    const int* running = host.timerRunning ? host.timerRunning() : nullptr;
    const int* seconds = host.timerSeconds ? host.timerSeconds() : nullptr;
    // The line disappears below zero although TickTimer lets the timer run on to -6. A precision
    // of zero prints no digit for the value 0, so 125 seconds reads " 2minute  5second" while 45
    // seconds leaves the minutes blank.
    if (running != nullptr && seconds != nullptr && *running && *seconds >= 0) {
        char text[64];
        std::snprintf(text, sizeof text, "[Remaining time] %2.dminute %2.dsecond", *seconds / 60, *seconds % 60);
        lines.push_back(text);
    }
    for (int32_t item : remembered) {
        int kind = 0, count = 0;
        // An item of which none is held gets no count line, rather than a line with 0.
        if (!host.heldItem || !host.heldItem(uint32_t(item), &kind, &count))
            continue;
        lines.push_back(Format("\\e%s\\e \\w%d\\w", itemName(item).c_str(), count));
    }
    for (const QuestItemCount& kill : q.C_REQ_MONSTER) {
        const std::string name = monsterName(kill.number);
        if (name.empty() || quests == nullptr)
            continue;
        // Kill counts are matched by monster number, so a demanded monster without a counter entry
        // shows only its target line.
        for (const QuestMonsterCount& counted : quests->MonsterCounts()) {
            if (counted.monsterNumber != kill.number)
                continue;
            char text[160];
            std::snprintf(text, sizeof text, "\\e%s\\e \\w%d pieces / %d pieces\\w", name.c_str(), int(counted.count),
                          int(kill.count));
            lines.push_back(text);
        }
    }
    hudQuestIndex = uint32_t(q.QUEST_INDEX);
    // The cut also protects the text slots: RenderObjectives uses base + 50 to base + 59, and the
    // nation choice starts at base + 60.
    if (lines.size() > size_t(kObjectiveLines))
        lines.resize(size_t(kObjectiveLines));
    return lines;
}

void CMissionWindow::RenderObjectives()
{
    // The lines are built before the canvas is tested because the call also refreshes hudQuest and
    // hudQuestIndex.
    const std::vector<std::string> lines = ObjectiveLines();
    if (canvas == nullptr)
        return;
    const float left = float(ScreenWidth() - 390);
    // The lines go out together, in one draw.
    canvas->BeginBatch();
    for (size_t i = 0; i < lines.size(); ++i)
        canvas->DrawTextLine(textSlotBase + 50 + int(i), left, float(20 + 17 * int(i)), lines[i].c_str(), kHudWhite);
    canvas->EndBatch();
}

// Counts the main interface's timer down through the pointers the hooks return. The accumulator
// holds what is left of the current second; once it falls below zero it is set back to 1 and one
// second is taken, so a call takes at most one second however long the frame was. It starts at 0,
// so the first frame with a positive time already takes one.
void CMissionWindow::TickTimer()
{
    int* running = host.timerRunning ? host.timerRunning() : nullptr;
    int* seconds = host.timerSeconds ? host.timerSeconds() : nullptr;
    if (running == nullptr || seconds == nullptr || !*running)
        return;
    timerAccumulator -= host.frameSeconds ? host.frameSeconds() : 0.0f;
    if (timerAccumulator < 0.0f) {
        timerAccumulator = 1.0f;
        --*seconds;
    }
    // The end comes at -6, not at 0: the seconds below zero are a delay during which the timer
    // still runs but its line is no longer drawn.
    if (*seconds >= -5)
        return;
    *running = 0;
    CQuestManager* quests = Quests();
    const CQuestRecord* current = quests != nullptr ? quests->CurrentQuest() : nullptr;
    if (current == nullptr)
        return;
    // The running flag is already cleared at this point, so the request or notice goes out once
    // per run of the timer. For example, a party quest with end type 3 asks for a success check, a
    // non-party quest with end type 3 shows notice 0, and other end types show notice 1.
    if (current->QUEST_END_TYPE == 3 && CQuestRecord::IsPartyQuest(*current))
        quests->RequestSuccessCheck(current->QUEST_INDEX, 0);
    else if (host.showNoticeImage)
        host.showNoticeImage(current->QUEST_END_TYPE == 3 ? 0 : 1);
}

// Halvoren's ratio comes before Kestrima's; both are floats, so swapped arguments would compile
// unnoticed. The ratios are stored even when the call closes the choice.
void CMissionWindow::SetMission(int open, float halvoren, float kestrima)
{
    halvorenRatio = halvoren;
    kestrimaRatio = kestrima;
    if (open == 0) {
        nationChoiceMode = 0;
        return;
    }
    // Show refuses while the choice is open, so it has to run before OpenNationChoice sets
    // nationChoiceMode.
    Show(0);
    OpenNationChoice();
}

void CMissionWindow::OpenNationChoice()
{
    nationChoiceMode = 1;
    // 1 means a nation is still to be picked; 2 or 4 means the confirmation for that nation is
    // open. Drawing and mouse handling both branch on this value.
    nationChoice = 1;
    int w = kNationWidth, h = kNationHeight;
    if (canvas != nullptr)
        canvas->ImageSize("frc_bk", &w, &h);
    // Centred on the screen: at 800 by 600 with the stand-by size the corner is at (20, 30).
    nationX = ScreenWidth() / 2 - w / 2;
    nationY = ScreenHeight() / 2 - h / 2;
    static const char* const kHeadings[3] = {"[Explanation]", "[Background]", "[Aerial Cry]"};
    // Wrap appends, so without clearing, a second opening would show every text twice.
    kestrimaLines.clear();
    halvorenLines.clear();
    for (int k = 0; k < 3; ++k) {
        kestrimaLines.push_back(kHeadings[k]);
        Wrap(kKestrimaTexts[k], 312, kestrimaLines);
        halvorenLines.push_back(kHeadings[k]);
        Wrap(kHalvorenTexts[k], 312, halvorenLines);
    }
}

// The canvas is used without a test, so a caller must make sure that it is set.
void CMissionWindow::RenderNationChoice()
{
    const int X = nationX, Y = nationY, W = ScreenWidth(), H = ScreenHeight();
    static const char* const kButtons[3] = {"frc_nr", "frc_ov", "frc_psh"};
    canvas->DrawImage("frc_bk", float(X), float(Y));
    // Image numbers 30, 31 and 32 stand for normal, hovered and pressed; subtracting 30 gives the
    // index, and the clamp keeps other values inside the table.
    canvas->DrawImage(kButtons[std::clamp(kestrimaImage - 30, 0, 2)], float(X + 133), float(Y + 489));
    canvas->DrawImage(kButtons[std::clamp(halvorenImage - 30, 0, 2)], float(X + 509), float(Y + 489));
    // Twenty rows per column is also the slot limit: Kestrima takes base + 60 to 79, Halvoren base
    // + 80 to 99, and the confirmation texts follow from base + 100.
    for (int k = 0; k < 20; ++k) {
        if (kestrimaTop + k < int(kestrimaLines.size()))
            canvas->DrawTextLine(textSlotBase + 60 + k, float(X + 40), float(Y + 130 + 17 * k),
                                 kestrimaLines[size_t(kestrimaTop + k)].c_str(), kHudWhite);
        if (halvorenTop + k < int(halvorenLines.size()))
            canvas->DrawTextLine(textSlotBase + 80 + k, float(X + 410), float(Y + 130 + 17 * k),
                                 halvorenLines[size_t(halvorenTop + k)].c_str(), kHudWhite);
    }
    if (nationChoice != 2 && nationChoice != 4)
        return;
    const char* nation = nationChoice == 2 ? "Kestrima" : "Halvoren";
    const float ratio = nationChoice == 2 ? kestrimaRatio : halvorenRatio;
    canvas->DrawImage("inftex", float(W / 2 - 225), float(H / 2 - 103));
    char text[160];
    // The ratios are cut to whole numbers, so 62.7 is shown as 62.
    std::snprintf(text, sizeof text, "The current nation ratio is Kestrima \\e%d\\e%% and Halvoren \\e%d\\e%%.",
                  int(kestrimaRatio), int(halvorenRatio));
    canvas->DrawTextLine(textSlotBase + 100, float(W / 2 - 178), float(H / 2 - 30), text, kHudWhite);
    // The surcharge is the share above one half: a ratio of 63 is announced as 13 percent.
    std::snprintf(text, sizeof text, "The shop prices of \\y%s\\y nation is more expensive by \\r%d\\r%%.", nation,
                  int(ratio) - 50);
    canvas->DrawTextLine(textSlotBase + 101, float(W / 2 - 178), float(H / 2 - 15), text, kHudWhite);
    std::snprintf(text, sizeof text, "Will you choose \\y%s\\y nation?", nation);
    canvas->DrawTextLine(textSlotBase + 102, float(W / 2 - 178), float(H / 2), text, kHudWhite);
    char name[16];
    // A state of -1 draws nothing over the background; a picture appears only while its button is
    // hovered or pressed, and OK takes precedence over cancel.
    if (okState >= 0) {
        std::snprintf(name, sizeof name, "shlaok0%d", std::min(okState, 3));
        canvas->DrawImage(name, float(W / 2 - 62), float(H / 2 + 33));
    } else if (cancelState >= 0) {
        std::snprintf(name, sizeof name, "shmcan0%d", std::min(cancelState, 3));
        canvas->DrawImage(name, float(W / 2 + 27), float(H / 2 + 33));
    }
}

// Handles the two stages told apart by nationChoice. While picking, a press arms a nation's button
// and a release on the same button acts; in the confirmation, OK sends the stored nation and
// cancel returns to picking. nationChoiceMode is not changed here, so the choice stays open after
// a request.
int CMissionWindow::NationChoiceWndProc(uint32_t message, int mx, int my)
{
    const int X = nationX, Y = nationY, W = ScreenWidth(), H = ScreenHeight();
    int w = kNationWidth, h = kNationHeight;
    if (canvas != nullptr)
        canvas->ImageSize("frc_bk", &w, &h);
    // These rectangles repeat the positions used in RenderNationChoice; move a button in both
    // places.
    const bool onKestrima = InsideNation(mx, X + 133, X + 253) && InsideNation(my, Y + 489, Y + 525);
    const bool onHalvoren = InsideNation(mx, X + 509, X + 629) && InsideNation(my, Y + 489, Y + 525);
    const bool inDialog = InsideNation(mx, X, X + w) && InsideNation(my, Y, Y + h);
    const bool onOk = InsideNation(mx, W / 2 - 62, W / 2 - 24) && InsideNation(my, H / 2 + 33, H / 2 + 50);
    const bool onCancel = InsideNation(mx, W / 2 + 27, W / 2 + 65) && InsideNation(my, H / 2 + 33, H / 2 + 50);
    const bool picking = nationChoice == 1;
    CQuestManager* quests = Quests();
    const int32_t current = quests != nullptr ? quests->CurrentQuestNumber() : 0;
    // Each move starts from the idle look and then marks the button under the cursor, so a button
    // that was left needs no handling of its own. The message is passed on.
    if (message == kNationMouseMove) {
        kestrimaImage = halvorenImage = 30;
        okState = cancelState = -1;
        if (picking) {
            if (onKestrima)
                kestrimaImage = kestrimaPressed ? 32 : 31;
            if (onHalvoren)
                halvorenImage = halvorenPressed ? 32 : 31;
        } else {
            if (onOk)
                okState = 0;
            if (onCancel)
                cancelState = 0;
        }
        return kPassed;
    }
    if (message == kNationLeftDown) {
        // The confirmation is modal: it consumes presses and releases anywhere on the screen, even
        // outside the dialog.
        if (!picking) {
            if (onOk)
                okState = 1;
            if (onCancel)
                cancelState = 1;
            return kConsumed;
        }
        // An earlier press is forgotten before the new position is tested, so at most one nation
        // is armed.
        kestrimaPressed = halvorenPressed = 0;
        if (!inDialog)
            return kPassed;
        if (onKestrima) {
            kestrimaPressed = 1;
            kestrimaImage = 32;
        } else if (onHalvoren) {
            halvorenPressed = 1;
            halvorenImage = 32;
        }
        return kConsumed;
    }
    if (message != kNationLeftUp)
        return kPassed;
    if (!picking) {
        okState = cancelState = -1;
        // nationChoice already holds the nation's number at this stage and is sent as it stands.
        // Without a quest in progress nothing is sent.
        if (onOk && current != 0 && quests != nullptr)
            quests->RequestSuccess(current, uint32_t(nationChoice));
        else if (onCancel)
            nationChoice = 1;
        return kConsumed;
    }
    if (inDialog && ((onKestrima && kestrimaPressed) || (onHalvoren && halvorenPressed))) {
        const uint32_t nation = onKestrima ? kKestrima : kHalvoren;
        const float ratio = onKestrima ? kestrimaRatio : halvorenRatio;
        // Exactly half is still accepted at once. With Kestrima at 62 and Halvoren at 38, picking
        // Halvoren sends the request immediately, while picking Kestrima opens the confirmation
        // first.
        if (ratio > 50.0f) {
            // The warning sound goes with the confirmation of a nation above half.
            host.playSound(kCrowdedNationSound);
            nationChoice = int(nation);
        }
        else if (current != 0 && quests != nullptr)
            quests->RequestSuccess(current, nation);
        (onKestrima ? kestrimaImage : halvorenImage) = 31;
    }
    // Any release disarms both buttons, so a press that was dragged off cannot fire on a later
    // release.
    kestrimaPressed = halvorenPressed = 0;
    return inDialog ? kConsumed : kPassed;
}
