// The character window's defence page (probabilities, weapon damage, load) and its mission
// page (the accepted and the newly available missions, with the selected one's details).
#include "windows/items/CharacterInfoWindow.h"

#include "gamedata/InfoRecords.h"
#include "interface/HudCanvas.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr uint32_t kPgMsgMouseMove = 0x0200;
constexpr uint32_t kPgMsgLeftDown = 0x0201;
constexpr uint32_t kPgMsgLeftUp = 0x0202;
constexpr uint32_t kPgMsgWheel = 0x020A;

// These colours are passed to Text as they stand; the selected row's near-black 0x010101 is used
// together with the q_select picture drawn behind the name.
constexpr uint32_t kPgTextColour = 0xDEDEDE;
constexpr uint32_t kPgTitleColour = 0xFFFF;
constexpr uint32_t kPgSelectedColour = 0x010101;
constexpr uint32_t kPgNewMissionColour = 0xFF8080;
constexpr int kPgLineWidth = 28;
// Levels above this are no real limit: the band is shown open.
constexpr int kPgHighestLevel = 100;
// The stat rules give probabilities out of 255.
constexpr float kPgPercentOf255 = 100.0f / 255.0f;
// The same ratio as kPgPercentOf255, written out: 100 / 255 = 0.39215687, so a result of 51 shows
// as 20.00%.
constexpr float kPgPierceScale = 0.39215687f;

// The characters a mission line may end on. A comma or a hyphen is not among them, so text joined
// by those counts as one word.
bool PgBreak(char c)
{
    return c == ' ' || c == '!' || c == '.';
}
}  // namespace

// ---- Defence page ----

void CCharacterInfoWindow::RenderDefencePage()
{
    const int w = W(), y0 = Y0();
    canvas->DrawImage("ammo", float(w - 207), float(y0 + 48));
    // Without the hook, or when it reports failure, the page stays at its background picture: no
    // text is set from unfilled facts.
    GearFacts facts;
    if (!host.gearFacts || !host.gearFacts(&facts))
        return;
    char line[96];
    // Prints whatever the shared buffer holds, so each snprintf has to come directly before its
    // show. dx is measured leftwards from the right edge w, dy downwards from y0.
    auto show = [&](int slot, int dx, int dy) { Text(kDefenceSlots + slot, w - dx, y0 + dy, line, kPgTextColour); };
    std::snprintf(line, sizeof line, "Defense - Standard : %.2f%%",
                  CalcDefenseProbability(facts.stats, facts.block, true) * kPgPercentOf255);
    show(0, 199, 184);
    std::snprintf(line, sizeof line, "       - Advanced : %.2f%%",
                  CalcDefenseProbability(facts.stats, facts.block, false) * kPgPercentOf255);
    show(1, 173, 202);
    // Without armour the evasion rule reads an empty record.
    static const ItemInfo kNoArmour{};
    const ItemInfo& armour = facts.armour != nullptr ? *facts.armour : kNoArmour;
    std::snprintf(line, sizeof line, "Evasion - Standard : %.2f%%",
                  CalcEvasionProbability(facts.stats, armour, facts.block, true) * kPgPercentOf255);
    show(2, 199, 220);
    std::snprintf(line, sizeof line, "       - Advanced : %.2f%%",
                  CalcEvasionProbability(facts.stats, armour, facts.block, false) * kPgPercentOf255);
    show(3, 173, 238);
    // The order matters: index 0 is calculated as the primary weapon, index 1 as the secondary. An
    // empty hand leaves its two slots unwritten without moving the other weapon's lines.
    const ItemInfo* weapons[2] = {facts.primary, facts.secondary};
    for (int k = 0; k < 2; ++k) {
        if (weapons[k] == nullptr)
            continue;
        const bool primary = k == 0;
        std::snprintf(line, sizeof line, "Probability : %.2f%%",
                      CalcAttackProbability(*weapons[k], facts.block, primary, facts.stats.attack) * kPgPercentOf255);
        // Each weapon takes two slots and 36 pixels: the secondary (k = 1) uses slots 6 and 7 at
        // y0 + 104 and y0 + 122, which leaves 8 and 9 free for the load and pierce lines.
        show(4 + 2 * k, 139, 68 + 36 * k);
        std::snprintf(line, sizeof line, "Damage / sec : %.2f ~ %.2f",
                      CalcWeaponDamageMin(facts.stats, *weapons[k], facts.block, primary),
                      CalcWeaponDamageMax(facts.stats, *weapons[k], facts.block, primary));
        show(5 + 2 * k, 200, 86 + 36 * k);
    }
    // A capacity of 0 (no stats yet) shows no share rather than dividing by it.
    const int share = facts.capacity > 0 ? int(int64_t(facts.carried) * 100 / facts.capacity) : 0;
    // The share is multiplied in 64 bits, cut down to a whole percent and not capped: 50 of 300
    // shows 16%, 330 of 300 shows 110%.
    std::snprintf(line, sizeof line, "Loadage : %d%%(%dKg/%dKg)", share, int(facts.carried), int(facts.capacity));
    show(8, 199, 140);
    std::snprintf(line, sizeof line, "Pierce Probability : %.2f%%",
                  float(PierceProbabilityOfStat(facts.stats.attack)) * kPgPierceScale);
    show(9, 199, 158);
}

// ---- Mission page ----

std::vector<std::string> CCharacterInfoWindow::SplitMissionText(const std::string& text)
{
    // Every character lands in exactly one line, breaks included, so the lines joined together
    // give the text back. An empty text gives no lines.
    std::vector<std::string> lines;
    size_t start = 0;
    long lastBreak = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        // The length of the current line with character i included. A break is only remembered up
        // to the 27th character; one standing 28th or later forces a cut.
        const size_t count = i - start + 1;
        if (PgBreak(text[i])) {
            if (count < size_t(kPgLineWidth)) {
                lastBreak = long(i);
                continue;
            }
            // A break past the width cuts after the last break within it, the break ending
            // that line; without one the whole run up to here is the line.
            const size_t end = lastBreak >= 0 ? size_t(lastBreak) : i;
            // With breaks at 20 and 30, the one at 30 makes a count of 31, so characters 0 to 20
            // become a line. The next starts at 21 and keeps 30 as its own last break.
            lines.push_back(text.substr(start, end - start + 1));
            start = end + 1;
            lastBreak = -1;
            // The break that made the cut may stand in the new line: it is remembered there.
            if (start <= i && i - start + 1 < size_t(kPgLineWidth))
                lastBreak = long(i);
            continue;
        }
        // A word longer than a line has no break to cut at: it is cut at the width.
        if (lastBreak < 0 && count > size_t(kPgLineWidth)) {
            // Character i is the 29th, so the 28 before it are pushed and i opens the next line.
            lines.push_back(text.substr(start, i - start));
            start = i;
        }
    }
    // A last line past the width is cut at its last break as well.
    if (text.size() - start >= size_t(kPgLineWidth) && lastBreak >= 0) {
        // The main loop cuts only when it meets a later break, so a tail of 30 characters with its
        // last break at the 25th arrives here whole and becomes lines of 25 and 5.
        lines.push_back(text.substr(start, size_t(lastBreak) - start + 1));
        start = size_t(lastBreak) + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// Rebuilds detailLines for one line of the mission list. A negative index clears the selection; an
// index past the accepted missions leaves the details empty, because RenderNewMission draws those
// itself.
void CCharacterInfoWindow::ShowMissionDetails(int index)
{
    detailLines.clear();
    missionDetails.Reset();
    if (index < 0) {
        missionList.Reset();
        missionDetails.SetItemCount(0);
        return;
    }
    const std::vector<AcceptedMission> accepted =
        host.acceptedMissions ? host.acceptedMissions() : std::vector<AcceptedMission>();
    if (size_t(index) < accepted.size() && !accepted[size_t(index)].description.empty()) {
        const AcceptedMission& mission = accepted[size_t(index)];
        detailLines = SplitMissionText(mission.description);
        // The server line is added after the splitting, so it stays one line whatever its length,
        // and it appears only for a mission that has a description.
        if (mission.serverFlag)
            detailLines.push_back("Server:" + mission.serverText);
    }
    missionDetails.SetItemCount(int(detailLines.size()));
}

// Fits both bars to the panel's present place and the present list lengths, and notices a changed
// selection. Drawing and input both call it first, so they work from the same layout.
void CCharacterInfoWindow::ArrangeScrollBars()
{
    const int w = W(), y0 = Y0();
    const size_t accepted = host.acceptedMissions ? host.acceptedMissions().size() : 0;
    const size_t fresh = host.newMissions ? host.newMissions().size() : 0;
    missionList.Configure(w - 21, y0 + 84, 76, kMissionLines, 11, 38);
    missionList.SetListArea(w - 200, y0 + 70, w - 29, y0 + 173);
    missionList.SetItemCount(int(accepted + fresh));
    // The details are reloaded on a change only; ShowMissionDetails resets their bar, so calling
    // it every frame would keep undoing the player's scrolling.
    if (missionList.selectedLine != lastSelectedLine) {
        lastSelectedLine = missionList.selectedLine;
        ShowMissionDetails(lastSelectedLine);
    }
    missionDetails.Configure(w - 21, y0 + 185, 61, kDetailLines, 11, 38);
    missionDetails.SetListArea(w - 199, y0 + 178, w - 28, y0 + 256);
    missionDetails.SetItemCount(int(detailLines.size()));
}

void CCharacterInfoWindow::RenderNewMission(const NewMission& mission, int line, int selected)
{
    const int w = W(), y0 = Y0();
    const int i = line - missionList.position;
    if (i >= 0 && i < kMissionLines)
        Text(kMissionSlots + i, w - 200, y0 + 71 + 17 * i, mission.name.c_str(), kPgNewMissionColour);
    if (line != selected)
        return;
    // The slots after the mission rows and detail rows, so this block never overwrites either of
    // them.
    const int base = kMissionSlots + kMissionLines + kDetailLines;
    Text(base, w - 198, y0 + 179, "Mission information", kPgTitleColour);
    char text[160];
    // A top level of 100 is still printed as a band; from 101 on only the lower level is shown.
    if (mission.maxLevel <= kPgHighestLevel)
        std::snprintf(text, sizeof text, "Limit level: %d ~ %d ", mission.minLevel, mission.maxLevel);
    else
        std::snprintf(text, sizeof text, "Limit level: %d ~", mission.minLevel);
    Text(base + 1, w - 198, y0 + 209, text, kPgTextColour);
    std::snprintf(text, sizeof text, "Map:%s", mission.mapName.c_str());
    Text(base + 2, w - 198, y0 + 224, text, kPgTextColour);
    std::snprintf(text, sizeof text, "NPC: %s", mission.npcName.c_str());
    Text(base + 3, w - 198, y0 + 239, text, kPgTextColour);
}

void CCharacterInfoWindow::RenderMissionPage()
{
    const int w = W(), y0 = Y0();
    canvas->DrawImage("quest", float(w - 207), float(y0 + 48));
    // Has to run before the selection and scroll positions are read below, since it may reload
    // detailLines.
    ArrangeScrollBars();
    const std::vector<AcceptedMission> accepted =
        host.acceptedMissions ? host.acceptedMissions() : std::vector<AcceptedMission>();
    const std::vector<NewMission> fresh = host.newMissions ? host.newMissions() : std::vector<NewMission>();
    const int selected = missionList.selectedLine;
    const int count = int(accepted.size());
    for (int i = 0; i < kMissionLines; ++i) {
        const int line = missionList.position + i;
        if (line >= count)
            break;
        if (line == selected)
            canvas->DrawImage("q_select", float(w - 200), float(y0 + 70 + 17 * i));
        Text(kMissionSlots + i, w - 200, y0 + 71 + 17 * i, accepted[size_t(line)].name.c_str(),
             line == selected ? kPgSelectedColour : kPgTitleColour);
    }
    // Only an accepted mission has its text in detailLines; a selected new one is left to the loop
    // below.
    if (selected >= 0 && selected < count) {
        for (int j = 0; j < kDetailLines; ++j) {
            const size_t line = size_t(missionDetails.position + j);
            if (line >= detailLines.size())
                break;
            Text(kMissionSlots + kMissionLines + j, w - 198, y0 + 179 + 15 * j, detailLines[line].c_str(),
                 kPgTextColour);
        }
    }
    // New missions continue the line numbers where the accepted ones stop, matching the item count
    // given to the list.
    for (size_t k = 0; k < fresh.size(); ++k)
        RenderNewMission(fresh[k], count + int(k), selected);
    missionList.Render(*canvas);
    missionDetails.Render(*canvas);
}

int CCharacterInfoWindow::MissionPageWndProc(uint32_t message, uintptr_t wParam, int x, int y)
{
    ArrangeScrollBars();
    int answer = kPassed;
    switch (message) {
    case kPgMsgMouseMove:
        // Both bars get every move, whichever of them answers, and the larger answer is kept.
        answer = std::max(missionList.MouseMove(x, y), missionDetails.MouseMove(x, y));
        break;
    case kPgMsgLeftDown:
        answer = missionList.ButtonDown(x, y);
        // A press the mission list consumed does not reach the detail bar.
        if (answer != kConsumed)
            answer = missionDetails.ButtonDown(x, y);
        break;
    case kPgMsgLeftUp:
        // The release goes to both bars without a position, so it reaches them wherever the cursor
        // is.
        missionList.ButtonUp();
        missionDetails.ButtonUp();
        break;
    case kPgMsgWheel: {
        // The wheel distance is the signed high word: 0xFF88 there must become -120, not 65416, or
        // scrolling down would read as up.
        const int delta = int(int16_t((wParam >> 16) & 0xFFFF));
        answer = std::max(missionList.Wheel(delta, x, y), missionDetails.Wheel(delta, x, y));
        break;
    }
    default:
        break;
    }
    // A new selection shows its details at once, not only at the next frame.
    ArrangeScrollBars();
    // A point inside the panel is consumed even when neither bar wanted it.
    return answer == kConsumed || InPanel(x, y) ? kConsumed : kPassed;
}
