/*
 * Runs the city screen: a bar of building buttons, a talk panel for the selected building's NPC,
 * and a window or mission board above it. A click goes through SelectBuilding and BuildingAction
 * to EnterBuilding, which makes or reuses the window of that kind and sends the request through
 * ChangeBuilding; the server's answers come back through OnEnterBuilding, OnEnterBuildingOk and
 * OnLeaveBuildingOk. The methods share selected, panelMode and currentBuilding, and drawing and
 * input both branch on panelMode. The outside world is reached through optional hooks in host, and
 * InitDeviceObjects must run before buildings are added, because it empties the list.
 */
#include "windows/items/CityFrame.h"

#include "core/services/GameData.h"
#include "core/services/TextLayout.h"
#include "interface/HudCanvas.h"
#include "windows/community/CityOccupationWindow.h"
#include "windows/community/GoodsAgencyWindow.h"
#include "windows/community/MissionBoardWindow.h"
#include "windows/community/ResupplyWindow.h"
#include "windows/community/WarpWindow.h"
#include "windows/items/CashShopWindow.h"
#include "windows/items/LaboratoryWindow.h"
#include "windows/items/SkillShopWindow.h"
#include "windows/items/WarehouseWindow.h"

#include <cstdio>
#include <cstring>

namespace {

// The message values match the Windows WM_ codes, so WndProc can compare raw window messages with
// them.
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftDown = 0x0201;
constexpr uint32_t kLeftUp = 0x0202;
constexpr uint32_t kMouseWheel = 0x020A;
constexpr uintptr_t kEscape = 27;
constexpr int kButtonSound = 74;

// Message types handed to Send. kEnterBuildingOk also goes out from here: it is the answer
// OnEnterBuilding gives when the server puts the player into a building.
constexpr uint16_t kLeaveBuilding = 0x360A;
constexpr uint16_t kRequestEnterBuilding = 0x3404;
constexpr uint16_t kEnterBuildingOk = 0x3609;
constexpr uint16_t kRequestWarp = 0x360C;
constexpr uint16_t kGetShopItemList = 0x400B;
constexpr uint16_t kStoreGetItem = 0x4200;
constexpr uint16_t kGetOccupyInfo = 0x4905;
constexpr uint16_t kGetCashMoneyCount = 0x323F;

constexpr uint32_t kNoticeColour = 0xFFF6;
constexpr uint32_t kServerColour = 0xFFB4FF;
constexpr uint32_t kTalkColour = 0xDEDEDE;

// Kinds 0 to 4 and 17 share one path: their windows come from host.makeWindow and are emptied by
// host.resetItemShop.
bool IsItemShopKind(int kind) { return (kind >= 0 && kind <= 4) || kind == 17; }

// A text field of a record, cut at its width even when the record is not terminated.
std::string Bounded(const char* field, size_t width)
{
    // strnlen stops at width, so a field filled to its last byte is not read past its end.
    return std::string(field, strnlen(field, width));
}

// A picture stretched to a size in pixels (its own size read from the archive).
void DrawStretched(CHudCanvas& canvas, const char* name, float x, float y, float width, float height)
{
    int w = 0, h = 0;
    // A zero size has to end here because the next step divides by it.
    if (!canvas.ImageSize(name, &w, &h) || w <= 0 || h <= 0)
        return;
    // DrawImage takes scale factors, not sizes: a picture 4 pixels wide stretched to 800 gets a
    // factor of 200.
    canvas.DrawImage(name, x, y, 0xFFFFFFFF, nullptr, width / float(w), height / float(h));
}

// The building's tax rate goes into the window base's user word; the warp window keeps
// its own copy for the fees it shows.
void SetWindowTax(CUiWindow* window, int kind, float tax)
{
    // The float's bits are copied, not converted to a number, so a reader of userWord must copy
    // them back into a float.
    std::memcpy(&window->userWord, &tax, sizeof tax);
    if (kind == 5)
        static_cast<CWarpWindow*>(window)->taxPercent = tax;
}

// A window the frame makes itself, with the hooks the client binds on it.
CUiWindow* BoundWindow(CUiWindow* window, int kind)
{
    // The hook is optional, and the same pointer is returned either way, so the call can wrap a
    // new expression directly.
    if (g_bindBuildingWindow)
        g_bindBuildingWindow(window, kind);
    return window;
}

// Both halves are sign-extended, so points left of or above the window stay negative: 0x0005FFFF
// gives x = -1 and y = 5.
void PointOf(intptr_t lParam, int* x, int* y)
{
    *x = int(int16_t(lParam & 0xFFFF));
    *y = int(int16_t((lParam >> 16) & 0xFFFF));
}

}  // namespace

std::function<void(CCityFrame*)> g_bindCityFrame;
// Called for the windows this frame constructs itself and for the mission board, before their
// device steps; when it is empty the windows go without these hooks.
std::function<void(CUiWindow*, int)> g_bindBuildingWindow;

CCityFrame::CCityFrame(CNodeBase* parent) : CTracedWindow("CCityFrame", parent) {}

// Defined here, where the window classes are complete types, as unique_ptr needs when it destroys
// them.
CCityFrame::~CCityFrame() = default;

// ---- layout -------------------------------------------------------------------------

int CCityFrame::ScreenWidth() const { return canvas != nullptr ? canvas->ScreenWidth() : 800; }
int CCityFrame::ScreenHeight() const { return canvas != nullptr ? canvas->ScreenHeight() : 600; }
// Without the hook the state counts as 9, the one in which the building bar is drawn and taking
// off is allowed.
int CCityFrame::GameState() const { return host.gameState ? host.gameState() : 9; }

// Left edge of the centred column 720 pixels wide: 40 on a screen of 800. The panels, frames and
// close button are placed from it, and the screen must be at least 720 wide because the
// subtraction is shifted as unsigned.
int CCityFrame::PanelLeft() const { return int(uint32_t(ScreenWidth() - 720) >> 1); }

// Buttons sit 67 pixels apart around the screen's middle. On a screen of 800, three buttons start
// at 301, 368 and 435, and four at 267, 334, 401 and 468. Hidden buttons count too, so they leave
// a gap instead of moving the others.
int CCityFrame::BarButtonX(int index, int count) const
{
    return ScreenWidth() / 2 - (count % 2) * 33 - (count / 2) * 67 + 67 * index + 1;
}

// Both ends are exclusive: at a height of 600 the row covers y from 525 to 542.
bool CCityFrame::InBarRow(int y) const
{
    const int h = ScreenHeight();
    return h - 76 < y && y < h - 57;
}

// The visible button under the point (the count is the button-state map's size), or -1.
int CCityFrame::ButtonAt(int x, int y) const
{
    if (!InBarRow(y))
        return -1;
    // The count here and the one in RenderBuildingBar must agree, or clicks would land beside the
    // drawn buttons. That loop adds a state for a building that lacks one, which brings the map up
    // to the size of the list.
    const int count = int(buttonStates.size());
    for (const auto& [index, state] : buttonStates) {
        if (state == kHidden)
            continue;
        const int left = BarButtonX(index, count);
        if (left < x && x < left + 65)
            return index;
    }
    return -1;
}

// Shares the picture position used in RenderTalkPanel. At 800 by 600 it covers x from 681 to 744
// and y from 476 to 493.
bool CCityFrame::OnCloseButton(int x, int y) const
{
    const int l = PanelLeft(), h = ScreenHeight();
    return l + 640 < x && x < l + 705 && h - 125 < y && y < h - 106;
}

// The messages of this class leave through here. Without a writeField hook nothing is sent and the
// result is 0, so the frame can also run without a connection.
int CCityFrame::Send(uint16_t type, const void* body, size_t length)
{
    return host.writeField ? host.writeField(type, body, length) : 0;
}

// ---- lifecycle ----------------------------------------------------------------------

int32_t CCityFrame::InitDeviceObjects()
{
    CTracedWindow::InitDeviceObjects();
    buildings.clear();
    buttonStates.clear();
    // selected is a bare pointer to an entry owned by buildings, so it has to be dropped whenever
    // that list is cleared.
    selected = nullptr;
    // The old windows go through both release steps before the map destroys them, so this method
    // can be called again on a frame that is already in use.
    for (auto& [kind, window] : buildingWindows) {
        window->InvalidateDeviceObjects();
        window->DeleteDeviceObjects();
    }
    buildingWindows.clear();
    missionBoard = std::make_unique<CMissionBoardWindow>(this);
    // The board of the mission NPCs' buildings (kinds 6 and 12) is bound as kind 6.
    BoundWindow(missionBoard.get(), 6);
    missionBoard->SetArchive(archive_);
    missionBoard->InitDeviceObjects();
    // Recomputed here because the selection and the windows it depends on have just been dropped.
    UpdateBuildingOpen();
    return 0;
}

int32_t CCityFrame::RestoreDeviceObjects()
{
    CTracedWindow::RestoreDeviceObjects();
    // The flag keeps a second call from restoring the children twice. Windows and portraits made
    // later are restored where they are made, since this pass is already over by then.
    if (!restored) {
        for (auto& [kind, window] : buildingWindows)
            window->RestoreDeviceObjects();
        if (missionBoard)
            missionBoard->RestoreDeviceObjects();
        if (portrait)
            portrait->RestoreDeviceObjects();
        restored = 1;
    }
    return 0;
}

int32_t CCityFrame::InvalidateDeviceObjects()
{
    CTracedWindow::InvalidateDeviceObjects();
    // The mirror of RestoreDeviceObjects: children are invalidated once per restore, and clearing
    // the flag makes the next restore reach them again.
    if (restored) {
        for (auto& [kind, window] : buildingWindows)
            window->InvalidateDeviceObjects();
        if (missionBoard)
            missionBoard->InvalidateDeviceObjects();
        if (portrait)
            portrait->InvalidateDeviceObjects();
        restored = 0;
    }
    return 0;
}

// Building windows and the board get just the delete step here, so InvalidateDeviceObjects belongs
// before this call. The portrait gets both steps from ReleasePortrait.
int32_t CCityFrame::DeleteDeviceObjects()
{
    CTracedWindow::DeleteDeviceObjects();
    buildings.clear();
    buttonStates.clear();
    selected = nullptr;
    for (auto& [kind, window] : buildingWindows)
        window->DeleteDeviceObjects();
    buildingWindows.clear();
    ReleasePortrait();
    if (missionBoard) {
        missionBoard->DeleteDeviceObjects();
        missionBoard.reset();
    }
    UpdateBuildingOpen();
    return 0;
}

// ---- the building list ----------------------------------------------------------------

void CCityFrame::AddBuilding(uint32_t buildingNumber, uint8_t kind)
{
    // A building number already in the list is ignored, so a repeated announcement neither adds a
    // second button nor overwrites the known record.
    if (FindBuildingEntry(buildingNumber) != nullptr)
        return;
    auto entry = std::make_unique<BuildingEntry>();
    entry->info.buildingIndex = buildingNumber;
    entry->info.buildingKind = kind;
    for (int state = 0; state < 4; ++state) {
        char name[24];
        // The name joins the kind, padded to two digits, and the button state: kind 5 in state 1
        // gives shbtn051, kind 100 in state 2 gives shbtn1002.
        std::snprintf(name, sizeof name, "shbtn%02d%d", int(kind), state);
        int w = 0, h = 0;
        // A picture the archive lacks leaves its name empty, and RenderBuildingBar then skips the
        // button. With no canvas to ask, the name is kept unchecked.
        if (canvas == nullptr || canvas->ImageSize(name, &w, &h))
            entry->buttonPicture[state] = name;
    }
    // The position in this list is also the button's index and its key in buttonStates, so entries
    // must not be reordered. Entries live on the heap, so growing the vector leaves selected
    // valid.
    buildings.push_back(std::move(entry));
}

void CCityFrame::UpdateBuildingInfo(const BuildingNpcInfo& info)
{
    BuildingEntry* entry = FindBuildingEntry(info.buildingIndex);
    if (entry == nullptr)
        return;
    // Replaces the record but keeps the entry, so its button pictures and a selected pointer to it
    // survive the update.
    entry->info = info;
    const std::string talk = Bounded(info.talkText, sizeof info.talkText);
    SetNpcText(talk.c_str(), 0);
}

// A linear search by building number. It returns the first match, or null when the number is not
// in the list, and the list keeps ownership.
BuildingEntry* CCityFrame::FindBuildingEntry(uint32_t buildingNumber)
{
    for (auto& entry : buildings)
        if (entry->info.buildingIndex == buildingNumber)
            return entry.get();
    return nullptr;
}

void CCityFrame::MarkBuildingsForLevel(int level)
{
    // Kind 3 is judged by the character's own level, the other kinds by the level passed in;
    // without the hook the two are the same.
    const int recordLevel = host.ownLevel ? host.ownLevel() : level;
    for (size_t i = 0; i < buildings.size(); ++i) {
        const int kind = buildings[i]->info.buildingKind;
        bool hidden = false;
        switch (kind) {
        case 3:
            hidden = recordLevel < 10;
            break;
        case 4: case 5: case 8: case 11: case 12: case 15:
            hidden = level < 10;
            break;
        case 10:
            hidden = level < 3;
            break;
        case 13:
            hidden = level < 8;
            break;
        case 14:
            hidden = level < 5;
            break;
        default:
            break;
        }
        // Writes a fresh state for each building, so a hover or press in progress is lost. At
        // level 9, for example, kinds 4, 5 and 11 are hidden while 13 and 14 show.
        buttonStates[int(i)] = hidden ? kHidden : kNormal;
    }
}

// ---- talk ---------------------------------------------------------------------------

void CCityFrame::SetNpcText(const char* text, int missionFlag)
{
    // Kept apart: the occupation text may be the argument itself.
    std::string source = text != nullptr ? Bounded(text, sizeof selected->info.talkText) : std::string();
    // For the occupation office (kind 16) the occupation text, once there is one, replaces
    // whatever the caller passed.
    if (selected != nullptr && selected->info.buildingKind == 16 && occupationText[0] != '\0')
        source = Bounded(occupationText, sizeof occupationText);
    // Flag 1 keeps the lines already there and puts a blank line and a heading below them, so a
    // mission's objective follows the talk. Other values start the talk afresh.
    if (missionFlag == 1) {
        talkLines.emplace_back();
        talkLines.push_back("\\g[Mission objective]\\g");
    } else {
        talkLines.clear();
    }
    if (!source.empty())
        SplitTextAt(source.c_str(), 8, 120, talkLines);
    PlaceTalkBar();
    // The bar goes back to the top before it learns the new line count, so a position from a
    // longer text cannot carry over.
    talkBar.Reset();
    talkBar.SetItemCount(int(talkLines.size()));
}

void CCityFrame::ClearMissionBoard()
{
    if (missionBoard)
        missionBoard->Reset();
}

void CCityFrame::AddMissionBoardEntry(int32_t quest)
{
    if (missionBoard)
        missionBoard->AddMission(quest);
}

// The talk of a newly selected or entered building: panel mode 0, its text, an empty
// board that the quest manager refills, and the NPC's portrait.
void CCityFrame::PrepareSelected(BuildingEntry* entry)
{
    // Both callers set selected before coming here, because SetNpcText looks at the selected kind
    // to decide whose text to show.
    panelMode = kTalkOnly;
    const std::string talk = Bounded(entry->info.talkText, sizeof entry->info.talkText);
    SetNpcText(talk.c_str(), 0);
    ClearMissionBoard();
    talkBar.Reset();
    LoadPortrait(entry->info.npcIndex);
}

// One entry read from the portrait archive, which is not loaded whole; the picture keeps
// its own copy of the bytes.
void CCityFrame::LoadPortrait(uint32_t npcIndex)
{
    // The old picture goes first, so an NPC without an entry in the archive ends up with no
    // portrait instead of the previous one's.
    ReleasePortrait();
    npcPortrait = npcIndex;
    const std::string path = portraitFolder + kPortraitArchive;
    CGameData archive;
    archive.SetFile(path.c_str(), 0, nullptr, 0, 0);
    char name[16];
    // Entries are named by the number padded to four digits: NPC 37 is read as 0037.
    std::snprintf(name, sizeof name, "%04u", npcIndex);
    std::unique_ptr<CGameDataEntry> read(archive.ReadEntry(name));
    if (read == nullptr || read->data == nullptr)
        return;
    portrait = MakeItemPicture(std::move(read));
    // If the frame is not restored yet, the picture waits for the frame's own
    // RestoreDeviceObjects, which covers the portrait as well.
    if (restored)
        portrait->RestoreDeviceObjects();
}

void CCityFrame::ReleasePortrait()
{
    if (!portrait)
        return;
    portrait->InvalidateDeviceObjects();
    portrait->DeleteDeviceObjects();
    portrait.reset();
}

// ---- selecting and entering ---------------------------------------------------------------

void CCityFrame::SelectBuilding(int index)
{
    // Tested before the range check, as this index stands for taking off and not for a place in
    // the building list.
    if (index == kTakeOffIndex) {
        if (GameState() != 9)
            return;
        // A missing hook counts as no engine, so taking off is refused unless the host confirms
        // one.
        if (!(host.engineEquipped && host.engineEquipped())) {
            if (host.printNotice)
                host.printNotice("Engines must be equipped prior to taking off.", kNoticeColour);
            return;
        }
        // With currentBuilding at -1 this sends nothing; inside a building it sends the leave,
        // with no next building to follow.
        ChangeBuilding(currentBuilding, -1);
        // Must be cleared before the box below opens: while a building is selected with just its
        // talk showing, WndProc closes the message boxes on the messages it gets. The older boxes
        // are also removed first, or the new one would go with them.
        selected = nullptr;
        CloseMessageBoxes();
        if (host.openBox)
            host.openBox(43, "Exiting the hangar.");
        UpdateBuildingOpen();
        return;
    }
    // An index outside the list means no selection, and the talk goes with it.
    if (index < 0 || index >= int(buildings.size())) {
        selected = nullptr;
        talkLines.clear();
        UpdateBuildingOpen();
        return;
    }
    BuildingEntry* entry = buildings[size_t(index)].get();
    // A click on the building already selected changes nothing, so the talk's scroll position and
    // the open panel stay as they are.
    if (entry == selected)
        return;
    // The host's record is taken over before the kind is read below, since that kind decides
    // whether the building is entered at once.
    if (host.buildingInfo) {
        if (const BuildingNpcInfo* known = host.buildingInfo(entry->info.buildingIndex))
            entry->info = *known;
    }
    selected = entry;
    // The cash shop has no talk stage: it is entered right away. selected must be set by now,
    // because BuildingAction works on it.
    if (entry->info.buildingKind == 100) {
        BuildingAction(0);
    } else {
        // The board is emptied in here, so the quest list has to be built after this call or its
        // entries would be wiped.
        PrepareSelected(entry);
        if (host.buildNpcQuestList)
            host.buildNpcQuestList(entry->info.npcIndex);
    }
    if (host.closeSidePanels)
        host.closeSidePanels();
    UpdateBuildingOpen();
}

// The panel's three actions: 0 enters the selected building, 1 enters it showing the mission
// board, 2 leaves it. Other values just refresh buildingOpen.
void CCityFrame::BuildingAction(int action)
{
    switch (action) {
    case 0:
        if (selected != nullptr)
            EnterBuilding(selected);
        break;
    case 1:
        if (selected != nullptr)
            ChangeBuilding(currentBuilding, int32_t(selected->info.buildingIndex));
        panelMode = kMissionBoard;
        break;
    case 2:
        CloseBuilding();
        break;
    default:
        break;
    }
    UpdateBuildingOpen();
}

void CCityFrame::OnEnterBuilding(const uint8_t* body, size_t length)
{
    // The body is a building record followed directly by the tax as a float. A shorter body is
    // dropped before any state changes; extra bytes are ignored.
    if (body == nullptr || length < sizeof(BuildingNpcInfo) + sizeof(float))
        return;
    BuildingNpcInfo info;
    // Copied out instead of cast, because the body may not be aligned for the record or the float.
    std::memcpy(&info, body, sizeof info);
    float tax = 0.0f;
    std::memcpy(&tax, body + sizeof info, sizeof tax);

    if (host.closeAllPanels)
        host.closeAllPanels();
    // Set before EnterBuilding runs. The ChangeBuilding call inside it then finds the same number
    // on both sides and sends no request for a building the server has already put the player in.
    currentBuilding = int32_t(info.buildingIndex);
    BuildingEntry* entry = FindBuildingEntry(info.buildingIndex);
    // Without a listed entry that has an NPC name, a new one is made from the message, so the talk
    // panel and the window have a record to work from.
    if (entry == nullptr || entry->info.npcName[0] == '\0') {
        auto made = std::make_unique<BuildingEntry>();
        made->info = info;
        entry = made.get();
        buildings.push_back(std::move(made));
    }
    selected = entry;
    PrepareSelected(entry);
    EnterBuilding(entry);

    const int kind = entry->info.buildingKind;
    // Second word of the answer. It becomes 1 for kinds 0 to 4, 9 and 14, and for the cash shop
    // while its list is incomplete; it stays 0 for the rest, including kind 17, although that shop
    // is reset too.
    uint32_t listFlag = 0;
    if (CUiWindow* window = GetBuildingWindow(kind)) {
        const BuildingNpcInfo* record = host.buildingInfo ? host.buildingInfo(info.buildingIndex) : nullptr;
        if (kind == 100) {
            auto* cash = static_cast<CCashShopWindow*>(window);
            if (!cash->listComplete) {
                cash->ResetShop();
                listFlag = 1;
            }
        } else if (kind <= 4) {
            if (host.resetItemShop)
                host.resetItemShop(window, kind, record);
            listFlag = 1;
        } else if (kind == 17) {
            if (host.resetItemShop)
                host.resetItemShop(window, kind, record);
        } else if (kind == 9 || kind == 14) {
            if (kind == 14)
                static_cast<CSkillShopWindow*>(window)->ResetShop();
            listFlag = 1;
        } else if (kind == 15) {
            // An entry the server makes (a pad landing, the avatar's door) is confirmed by
            // no further answer: the agency starts on its own list at once.
            auto* agency = static_cast<CGoodsAgencyWindow*>(window);
            agency->ClearLists();
            agency->currentTab = 0;
            agency->RequestList(0);
        }
        // Done after EnterBuilding, which makes the window on a first visit; before that there
        // would be nothing to hold the tax.
        SetWindowTax(window, kind, tax);
    }
    const uint32_t answer[2] = {info.buildingIndex, listFlag};
    Send(kEnterBuildingOk, answer, sizeof answer);
    if (host.setInputReady)
        host.setInputReady(1);
    // The warehouse turns input off again after the general switch above, then asks for its items,
    // so this block has to come after the answer.
    if (kind == 13) {
        if (auto* warehouse = static_cast<CWarehouseWindow*>(GetBuildingWindow(13)))
            warehouse->ResetForEntry();
        if (host.setInputReady)
            host.setInputReady(0);
        SendStoreRequest();
    }
    UpdateBuildingOpen();
}

// Returns a bare pointer that the caller must take over; EnterBuilding does so through
// buildingWindows. Null means that no window could be made for the kind.
CUiWindow* CCityFrame::MakeWindow(int kind, const BuildingEntry& entry)
{
    const BuildingNpcInfo* record = &entry.info;
    switch (kind) {
    case 9:
        return BoundWindow(new CResupplyWindow(this, record), kind);
    case 10:
    case 11: {
        // Both laboratory kinds use the same class but keep separate windows, since the map is
        // keyed by kind. They have a bind hook of their own, so BoundWindow is not used.
        auto* laboratory = new CLaboratoryWindow(this, record);
        if (g_bindLaboratoryWindow)
            g_bindLaboratoryWindow(laboratory);
        return laboratory;
    }
    case 13:
        return BoundWindow(new CWarehouseWindow(this, record), kind);
    case 14:
        return BoundWindow(new CSkillShopWindow(this, record), kind);
    case 15:
        return BoundWindow(new CGoodsAgencyWindow(this, record), kind);
    case 16:
        return new CCityOccupationWindow(this, record);
    case 100: {
        // Its hooks are the client's (or a test's), bound before its device steps.
        auto* cash = new CCashShopWindow(this, record);
        if (g_bindBuildingWindow)
            g_bindBuildingWindow(cash, kind);
        return cash;
    }
    default:
        // The item shops and the warp window come from their own windows' makers.
        return host.makeWindow ? host.makeWindow(kind, record) : nullptr;
    }
}

// Windows stay in the map after the player leaves, so items lying in a laboratory have to be
// handed back explicitly. EnterBuilding and CloseBuilding both do this before they send anything.
void CCityFrame::ReturnLaboratoryItems()
{
    for (int kind : {10, 11})
        if (CUiWindow* lab = GetBuildingWindow(kind))
            static_cast<CLaboratoryWindow*>(lab)->ReturnItems();
}

// Works in a fixed order: make the window if its kind has none, send the request, prepare and
// store the window, then choose the panel. Windows are kept per kind, so a later visit, even to
// another building of that kind, reuses the first one.
void CCityFrame::EnterBuilding(BuildingEntry* entry)
{
    if (entry == nullptr)
        return;
    ReturnLaboratoryItems();
    const int kind = entry->info.buildingKind;
    const int32_t number = int32_t(entry->info.buildingIndex);
    // Kinds 6 and 12 are missing here because they use the mission board. A kind in neither group,
    // such as 8, sends no request and keeps its talk panel.
    const bool hasWindow = IsItemShopKind(kind) || kind == 5 || kind == 9 || kind == 10 || kind == 11 ||
                           kind == 13 || kind == 14 || kind == 15 || kind == 16 || kind == 100;
    CUiWindow* made = nullptr;
    if (IsItemShopKind(kind)) {
        if (GetBuildingWindow(kind) == nullptr)
            made = MakeWindow(kind, *entry);
        ChangeBuilding(currentBuilding, number);
    } else if (kind == 6 || kind == 12) {
        ChangeBuilding(currentBuilding, number);
        // Emptied before the list is built again, or the missions added when the building was
        // selected would appear twice.
        ClearMissionBoard();
        if (host.buildNpcQuestList && selected != nullptr)
            host.buildNpcQuestList(selected->info.npcIndex);
    } else if (hasWindow) {
        ChangeBuilding(currentBuilding, number);
        // Noted before the window is made: the warp targets are asked for on the first visit,
        // while a kept window skips the request.
        const bool isNew = GetBuildingWindow(kind) == nullptr;
        if (isNew)
            made = MakeWindow(kind, *entry);
        if (kind == 5 && isNew && made != nullptr && host.requestWarpTargets)
            host.requestWarpTargets(host.ownMapIndex ? host.ownMapIndex() : 0);
        // The office asks for the occupation anew at every visit.
        if (kind == 16 && (made != nullptr || !isNew))
            Send(kGetOccupyInfo, nullptr, 0);
    }
    // A window made now has missed the frame's own device steps, so it goes through them here,
    // archive first, before the map takes ownership.
    if (made != nullptr) {
        made->SetArchive(archive_);
        made->InitDeviceObjects();
        made->RestoreDeviceObjects();
        buildingWindows[kind].reset(made);
    }
    // The lookup goes through the map, so this has to follow the storing step above. It runs on
    // each visit, for a reused window too.
    if (kind == 9) {
        if (auto* resupply = static_cast<CResupplyWindow*>(GetBuildingWindow(9))) {
            resupply->ResetLayout();
            resupply->ComputeAmounts(0);
        }
    }
    if (kind == 100) {
        if (auto* cash = static_cast<CCashShopWindow*>(GetBuildingWindow(100))) {
            cash->ResetView();
            Send(kGetCashMoneyCount, nullptr, 0);
        }
    }
    // The panel follows the kind. If a window could not be made for an ordinary kind, panelMode
    // keeps its former value, so the talk stays up.
    if (kind == 6 || kind == 12)
        panelMode = kMissionBoard;
    else if (kind == 16)
        panelMode = kOccupation;
    else if (kind == 100)
        panelMode = kCashShop;
    else if (GetBuildingWindow(kind) != nullptr)
        panelMode = kBuildingWindow;
    UpdateBuildingOpen();
}

// The server's yes to a request from ChangeBuilding. The number is recorded before the checks,
// because the mission kinds have no window and stop early but must still be left properly later.
void CCityFrame::OnEnterBuildingOk(uint32_t buildingNumber, float taxRate)
{
    currentBuilding = int32_t(buildingNumber);
    BuildingEntry* entry = FindBuildingEntry(buildingNumber);
    if (entry == nullptr)
        return;
    const int kind = entry->info.buildingKind;
    CUiWindow* window = GetBuildingWindow(kind);
    if (window == nullptr)
        return;
    // Refreshed on each entry, since a window reused for another building of the same kind would
    // keep the former tax.
    SetWindowTax(window, kind, taxRate);
    const uint32_t body = buildingNumber;
    if (kind == 100) {
        auto* cash = static_cast<CCashShopWindow*>(window);
        // A list that has arrived in full is kept for later visits; an incomplete one is emptied
        // and requested from the start.
        if (!cash->listComplete) {
            cash->ResetShop();
            Send(kGetShopItemList, &body, sizeof body);
        }
        cash->viewWord = 0;
    } else if (IsItemShopKind(kind)) {
        // The shop is emptied before its list is requested, so goods from an earlier building of
        // this kind do not mix with the new ones.
        if (host.resetItemShop)
            host.resetItemShop(window, kind, &entry->info);
        Send(kGetShopItemList, &body, sizeof body);
    } else if (kind == 9) {
        Send(kGetShopItemList, &body, sizeof body);
    } else if (kind == 13) {
        static_cast<CWarehouseWindow*>(window)->ResetForEntry();
        if (host.setInputReady)
            host.setInputReady(0);
        SendStoreRequest();
    } else if (kind == 14) {
        static_cast<CSkillShopWindow*>(window)->ResetShop();
        Send(kGetShopItemList, &body, sizeof body);
    } else if (kind == 15) {
        auto* agency = static_cast<CGoodsAgencyWindow*>(window);
        agency->ClearLists();
        // The tab has to match the list asked for below, here both 0.
        agency->currentTab = 0;
        agency->RequestList(0);
    }
}

// Builds a body of 16 bytes: the two words of the own record at 0 and 4, the store number at 8,
// three zero bytes, and the value 1 at 12. Without the hook both words stay 0.
void CCityFrame::SendStoreRequest(uint8_t store)
{
    uint32_t words[2] = {0, 0};
    if (host.ownRecordWords)
        host.ownRecordWords(&words[0], &words[1]);
    uint8_t body[16] = {};
    std::memcpy(body, &words[0], 4);
    std::memcpy(body + 4, &words[1], 4);
    body[8] = store;
    const uint32_t one = 1;
    std::memcpy(body + 12, &one, 4);
    Send(kStoreGetItem, body, sizeof body);
}

// Moves the player between buildings, with -1 meaning none. Going from 12 to 15 takes two steps:
// the leave for 12 goes out and 15 is kept in pendingBuilding, then OnLeaveBuildingOk calls this
// again with -1 and 15, which sends the enter request.
void CCityFrame::ChangeBuilding(int32_t from, int32_t to)
{
    if (host.clearPanelFrameFlag)
        host.clearPanelFrameFlag();
    if (host.clearInBuildingPreview)
        host.clearInBuildingPreview();
    // A leave without a next building clears the kind: the selection is still the building
    // being left here (the callers drop it afterwards), and a kind left standing keeps the
    // city's side panels switched off once the player is back outside.
    if (host.setBuildingKind) {
        if (to == -1)
            host.setBuildingKind(0);
        else if (selected != nullptr)
            host.setBuildingKind(selected->info.buildingKind);
    }
    // Covers a building already entered and also -1 to -1. It comes after the hooks above, so they
    // take effect even when nothing is sent.
    if (from == to)
        return;
    if (from != -1) {
        const uint32_t body = uint32_t(from);
        Send(kLeaveBuilding, &body, sizeof body);
        // A later call made before the server confirms overwrites this, so the last choice wins,
        // and -1 cancels a waiting entry.
        pendingBuilding = to;
        return;
    }
    const uint32_t body = uint32_t(to);
    Send(kRequestEnterBuilding, &body, sizeof body);
}

void CCityFrame::OnLeaveBuildingOk()
{
    currentBuilding = -1;
    if (pendingBuilding != -1) {
        const int32_t pending = pendingBuilding;
        // Cleared before the request goes out; left standing, it would send the player back into
        // this building after the next leave.
        pendingBuilding = -1;
        ChangeBuilding(-1, pending);
    }
    UpdateBuildingOpen();
}

// The order matters: the drag ends and the laboratory items go back while the building is still
// current, then the leave is sent, then the selection is dropped. currentBuilding stays set until
// the server confirms.
void CCityFrame::CloseBuilding()
{
    if (host.endItemDrag)
        host.endItemDrag();
    ReturnLaboratoryItems();
    ChangeBuilding(currentBuilding, -1);
    selected = nullptr;
    UpdateBuildingOpen();
}

// Leaves by the selected building's number, then sends the warp request without waiting for the
// leave to be confirmed. The body is the 16-bit client index, 0 without the hook.
void CCityFrame::RequestWarp()
{
    if (selected != nullptr)
        ChangeBuilding(int32_t(selected->info.buildingIndex), -1);
    const uint16_t index = host.ownClientIndex ? host.ownClientIndex() : 0;
    Send(kRequestWarp, &index, sizeof index);
}

// Uses find because the map's index operator would add an empty slot for a kind that was just
// asked about. The pointer stays owned by the map and is null when there is no window.
CUiWindow* CCityFrame::GetBuildingWindow(int kind) const
{
    const auto it = buildingWindows.find(kind);
    return it != buildingWindows.end() ? it->second.get() : nullptr;
}

// The cast is unchecked, so host.makeWindow must return a CWarpWindow for kind 5; SetWindowTax
// relies on the same rule.
CWarpWindow* CCityFrame::GetWarpWindow() const
{
    return static_cast<CWarpWindow*>(GetBuildingWindow(5));
}

// Gives -1 for the mission kinds even while their board is up, because they have no window in the
// map. buildingOpen does count the board.
int CCityFrame::OpenBuildingKind() const
{
    if (selected == nullptr || panelMode == kTalkOnly)
        return -1;
    const int kind = selected->info.buildingKind;
    return GetBuildingWindow(kind) != nullptr ? kind : -1;
}

// The shops of kinds 0 to 2, the colour shop, the laboratories, the warehouse, the mission
// hall and the goods agency. The weapon shop (kind 2) takes the inventory's input as well
// as showing it: its sales start with an item picked up there. The goods agency stands
// right of the shop marker like the item shops, and its registrations start with an
// inventory item dropped on its list.
bool CCityFrame::ShowsInventory(int kind)
{
    switch (kind) {
    case 0: case 1: case 2: case 6: case 10: case 11: case 13: case 15: case 17:
        return true;
    default:
        return false;
    }
}

// Building windows are drawn in the city base and inside buildings (the cash shop in the
// field too); in the city base some kinds wait for the character's level. The item shops
// of kinds 3 and 4, like the kinds that have no window, have no drawing at all.
bool CCityFrame::BuildingWindowShown(int kind) const
{
    const int state = GameState();
    if (!(state == 9 || state == 8 || (kind == 100 && state == 7)))
        return false;
    // Without the hook the level is 1, which keeps the level-bound windows hidden in state 9.
    const int level = host.ownLevel ? host.ownLevel() : 1;
    // The minimum applies in state 9 and is waived in the other states that get this far: at level
    // 7 the warehouse (kind 13, minimum 8) stays hidden in state 9 but shows in state 8.
    const auto levelAtLeast = [&](int minimum) { return state != 9 || level >= minimum; };
    switch (kind) {
    case 0: case 1: case 2: case 6: case 9: case 15: case 16: case 17: case 100:
        return true;
    case 10:
        return levelAtLeast(3);
    case 5: case 11:
        return levelAtLeast(10);
    case 13:
        return levelAtLeast(8);
    case 14:
        return levelAtLeast(5);
    default:
        return false;
    }
}

// Recomputes the resupply amounts when that building is the selected one; in other cases the call
// has no effect.
void CCityFrame::ForwardToResupplyWindow(int flag)
{
    if (selected == nullptr || selected->info.buildingKind != 9)
        return;
    if (auto* resupply = static_cast<CResupplyWindow*>(GetBuildingWindow(9)))
        resupply->ComputeAmounts(flag);
}

void CCityFrame::CloseMessageBoxes()
{
    // Works on its own list of kinds, so a hook that changes the open boxes does not disturb the
    // loop.
    const std::vector<int> kinds = host.openBoxKinds ? host.openBoxKinds() : std::vector<int>();
    for (int kind : kinds) {
        switch (kind) {
        case 18: case 30: case 33: case 32: case 76: case 77:
            if (host.onBoxClosing)
                host.onBoxClosing(kind);
            break;
        case 81: {
            // The return value picks the wording: nonzero for a cancelled log-off, 0 for a
            // cancelled exit. Without the hook it counts as a log-off.
            const int logOff = host.stopLeaveCountdown ? host.stopLeaveCountdown() : 1;
            if (host.printNotice)
                host.printNotice(logOff ? "Log off has been cancelled." : "Game exit has been cancelled.",
                                 kServerColour);
            break;
        }
        default:
            break;
        }
    }
    if (!kinds.empty() && host.removeBoxes)
        host.removeBoxes(host.chatKeepsBox72 && host.chatKeepsBox72());
    // A laboratory's count question went with its box: the item it asked about is no
    // longer waiting, so the next stack dropped there asks again.
    for (int kind : {10, 11})
        if (CUiWindow* lab = GetBuildingWindow(kind))
            static_cast<CLaboratoryWindow*>(lab)->ForgetPending();
    if (host.clearTextInput)
        host.clearTextInput();
}

// The root draws building windows over the field while one is open.
void CCityFrame::UpdateBuildingOpen()
{
    // The mission NPCs' board stands in for a building window of its own.
    const bool board = panelMode == kMissionBoard && missionBoard != nullptr;
    // Derived from selected, panelMode and the windows, so code that changes one of these has to
    // call this afterwards or the root goes by a stale value.
    buildingOpen = selected != nullptr && panelMode != kTalkOnly &&
                           (board || GetBuildingWindow(selected->info.buildingKind) != nullptr)
                       ? 1
                       : 0;
}

// ---- drawing ----------------------------------------------------------------------------

void CCityFrame::RenderBackground()
{
    if (canvas == nullptr)
        return;
    const float w = float(ScreenWidth());
    DrawStretched(*canvas, "sh_up1", 0.0f, 0.0f, w, 28.0f);
    DrawStretched(*canvas, "sh_up0", 0.0f, 28.0f, w, 1.0f);
}

void CCityFrame::RenderBottomBand()
{
    if (canvas == nullptr)
        return;
    const float w = float(ScreenWidth()), h = float(ScreenHeight());
    DrawStretched(*canvas, "sh_base0", 0.0f, h - 84.0f, w, 1.0f);
    DrawStretched(*canvas, "sh_base1", 0.0f, h - 82.0f, w, 82.0f);
}

// Later parts cover earlier ones: bar, talk panel, then the window or board. The bar belongs to
// state 9, while the panels also appear inside buildings.
void CCityFrame::Render()
{
    CTracedWindow::Render();
    if (canvas == nullptr)
        return;
    if (GameState() == 9)
        RenderBuildingBar();
    // A building without a name has no talk panel, and the cash shop goes without one as well.
    if (selected != nullptr && selected->info.buildingName[0] != '\0' && selected->info.buildingKind != 100)
        RenderTalkPanel();
    if (selected == nullptr)
        return;
    const int l = PanelLeft(), h = ScreenHeight();
    switch (panelMode) {
    case kBuildingWindow:
    case kOccupation:
        RenderBuildingWindow();
        break;
    case kMissionBoard:
        if (host.drawBoxFrame)
            host.drawBoxFrame(l, h - 510, 468, 308);
        if (missionBoard)
            missionBoard->Render();
        break;
    case kCashShop:
        // While the web page is up just its title bar is drawn, at 29, 110 on a screen of 800 by
        // 600; OnWebBarClick uses the same origin.
        if (host.webPageShown && host.webPageShown())
            canvas->DrawImage("webbar", float((ScreenWidth() - 742) / 2), float((h - 344) / 2 - 18));
        else
            RenderBuildingWindow();
        break;
    default:
        break;
    }
}

void CCityFrame::RenderBuildingBar()
{
    const int count = int(buildings.size());
    const int h = ScreenHeight();
    for (int i = 0; i < count; ++i) {
        // Adds a hidden state for a building that has none, such as one appended by
        // OnEnterBuilding, and leaves an existing state alone. This also keeps the map's size
        // equal to count for ButtonAt.
        const auto it = buttonStates.emplace(i, kHidden).first;
        const int state = it->second;
        if (state == kHidden)
            continue;
        // The mask keeps the index within the four pictures loaded by AddBuilding.
        const std::string& picture = buildings[size_t(i)]->buttonPicture[state & 3];
        if (!picture.empty())
            canvas->DrawImage(picture.c_str(), float(BarButtonX(i, count)), float(h - 76));
    }
}

// The frame of nine pieces with 6-pixel corners, the close button, the four talk lines
// from the scroll position and the scroll bar when there are more than four.
void CCityFrame::RenderTalkPanel()
{
    const int l = PanelLeft(), h = ScreenHeight();
    // The panel is 104 pixels high, from rows of 6, 92 and 6, and 720 wide: at a height of 600 it
    // runs from 398 to 502.
    const int top = h - 202;
    const float cell[3] = {6.0f, 708.0f, 6.0f};
    const float offset[3] = {0.0f, 6.0f, 714.0f};
    const float rowCell[3] = {6.0f, 92.0f, 6.0f};
    const float rowOffset[3] = {0.0f, 6.0f, 98.0f};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            char name[16];
            std::snprintf(name, sizeof name, "sh_npc%d%d", r, c);
            DrawStretched(*canvas, name, float(l) + offset[c], float(top) + rowOffset[r], cell[c], rowCell[r]);
        }
    // Drawn while the talk stands alone, and moved on each pass so that it follows a change of
    // screen size.
    if (portrait && panelMode == kTalkOnly) {
        portrait->Move(float(PortraitX()), float(PortraitY()));
        portrait->Render();
    }
    char close[16];
    std::snprintf(close, sizeof close, "shnpc06%d", closeButtonState & 3);
    canvas->DrawImage(close, float(l + 640), float(h - 125));
    if (selected->info.buildingKind == 16 && occupationText[0] != '\0') {
        const std::string occupation = Bounded(occupationText, sizeof occupationText);
        SetNpcText(occupation.c_str(), 0);
    }
    for (int j = 0; j < kTalkLinesShown; ++j) {
        const size_t line = size_t(talkBar.position + j);
        if (line >= talkLines.size())
            break;
        canvas->DrawTextLine(j, float(l + 22), float(h - 187 + 15 * j), talkLines[line].c_str(), kTalkColour);
    }
    if (talkLines.size() > size_t(kTalkLinesShown)) {
        PlaceTalkBar();
        talkBar.Render(*canvas);
    }
}

// Needs a selection, which Render checks beforehand. It applies the same BuildingWindowShown test
// as WndProc, so a window that is not drawn gets no input.
void CCityFrame::RenderBuildingWindow()
{
    const int kind = selected->info.buildingKind;
    CUiWindow* window = GetBuildingWindow(kind);
    if (window == nullptr || !BuildingWindowShown(kind))
        return;
    const int l = PanelLeft(), h = ScreenHeight();
    // y is the distance from the screen's bottom to the frame's top. In the calls below y minus
    // the height is 202, so each frame ends where the talk panel begins: 403 - 201 for the warp
    // window, 538 - 336 for resupply. The frame is drawn first, under the window.
    auto framed = [&](int y, int w, int fh) {
        if (host.drawBoxFrame)
            host.drawBoxFrame(l, h - y, w, fh);
        window->Render();
    };
    if (ShowsInventory(kind)) {
        // The shop marker, the window right of it, the inventory in its building layout.
        canvas->DrawImage("renewsh", float(l + 426), float(h - 477));
        window->Render();
        if (host.renderInventoryInCity)
            host.renderInventoryInCity();
        return;
    }
    switch (kind) {
    case 5:
        framed(403, 233, 201);
        break;
    case 9:
        framed(538, 423, 336);
        break;
    case 14:
        if (host.drawBoxFrame)
            host.drawBoxFrame(l, h - 477, 445, 275);
        // The skill panel lies between the frame and the shop window, so the shop's own drawing
        // stays on top.
        if (host.renderSkillPanel)
            host.renderSkillPanel();
        if (host.drawSpiAmount)
            host.drawSpiAmount(l + 26, h - 239);
        window->Render();
        break;
    case 16:
        framed(477, 445, 275);
        break;
    case 100:
        window->Render();
        break;
    default:
        break;
    }
}

// ---- input ------------------------------------------------------------------------------

// The talk's bar at the current screen size: its 65-pixel track right of the lines, four
// lines, the wheel over the lines only.
void CCityFrame::PlaceTalkBar()
{
    // Placed from the current screen size, so this is repeated before drawing, input and each new
    // text.
    const int l = PanelLeft(), h = ScreenHeight();
    talkBar.Configure(l + 703, h - 196, 65, kTalkLinesShown, 11, 38);
    // The area is 60 pixels high, which is the four lines of 15 pixels drawn by RenderTalkPanel.
    talkBar.SetListArea(l + 22, h - 187, l + 697, h - 127);
}

// The talk's bar sees the message first: a press on its thumb and the drag that follows,
// and the wheel over the talk lines, are its own; everything else goes on to the building.
int CCityFrame::TalkBarInput(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    PlaceTalkBar();
    int x = 0, y = 0;
    if (message == kMouseWheel) {
        // A wheel message is judged by the cursor position from the host, not by lParam. Without a
        // position it passes on to the building.
        if (!host.cursorPoint || !host.cursorPoint(&x, &y))
            return kPassed;
        if (host.mirrorPoint)
            host.mirrorPoint(&x, &y);
        // The wheel's distance is the signed high half of wParam: 0xFF88 there means -120.
        return talkBar.Wheel(int(int16_t((wParam >> 16) & 0xFFFF)), x, y);
    }
    if (message != kMouseMove && message != kLeftDown && message != kLeftUp)
        return kPassed;
    PointOf(lParam, &x, &y);
    if (host.mirrorPoint)
        host.mirrorPoint(&x, &y);
    if (message == kMouseMove)
        return talkBar.MouseMove(x, y);
    if (message == kLeftDown)
        return talkBar.ButtonDown(x, y);
    // Needs no position, because a drag ends wherever the button is released.
    return talkBar.ButtonUp();
}

// Offers a message to the talk bar, then to the panel chosen by panelMode, then to the button bar
// and the close button. The first to return kConsumed ends the chain, so this order settles who
// gets a click where areas overlap.
int CCityFrame::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    const int state = GameState();
    if (selected != nullptr) {
        // The same more-than-four-lines test as in RenderTalkPanel, so a bar that is not drawn
        // takes no input.
        if (panelMode != kCashShop && talkLines.size() > size_t(kTalkLinesShown) &&
            TalkBarInput(message, wParam, lParam) == kConsumed)
            return kConsumed;
        const int kind = selected->info.buildingKind;
        // A window that is not drawn (an item shop of kind 3 or 4, a building the city
        // base's level does not show yet) takes no input either.
        CUiWindow* window = BuildingWindowShown(kind) ? GetBuildingWindow(kind) : nullptr;
        switch (panelMode) {
        case kTalkOnly:
            CloseMessageBoxes();
            break;
        case kBuildingWindow:
            if (window == nullptr)
                break;
            // The building's window goes first; the inventory, or the skill panel for kind 14,
            // sees the message if the window did not consume it.
            if (window->WndProc(message, wParam, lParam) == kConsumed)
                return kConsumed;
            if (ShowsInventory(kind) && host.inventoryCityWndProc &&
                host.inventoryCityWndProc(message, wParam, lParam) == kConsumed)
                return kConsumed;
            if (kind == 14 && host.skillPanelWndProc && host.skillPanelWndProc(message, wParam, lParam) == kConsumed)
                return kConsumed;
            break;
        case kMissionBoard:
            if (missionBoard && missionBoard->WndProc(message, wParam, lParam) == kConsumed)
                return kConsumed;
            break;
        case kOccupation:
            if (window != nullptr && window->WndProc(message, wParam, lParam) == kConsumed)
                return kConsumed;
            break;
        case kCashShop:
            if (host.webPageShown && host.webPageShown()) {
                if (OnWebBarClick(message, wParam, lParam) == kConsumed)
                    return kConsumed;
            } else if (window != nullptr && window->WndProc(message, wParam, lParam) == kConsumed) {
                return kConsumed;
            }
            break;
        default:
            break;
        }
        // Outside state 9 the cash shop stands without the building bar, so the bar and close
        // button handling below is skipped.
        if (kind == 100 && state != 9) {
            if (wParam == kEscape)
                BuildingAction(2);
            if (host.hideItemTooltip)
                host.hideItemTooltip();
            return kPassed;
        }
    }

    int x = 0, y = 0;
    PointOf(lParam, &x, &y);
    // Mirroring applies to the mouse messages handled below; for a key message lParam holds no
    // point.
    if (message == kMouseMove || message == kLeftDown || message == kLeftUp)
        if (host.mirrorPoint)
            host.mirrorPoint(&x, &y);
    switch (message) {
    case kKeyDown:
        if (wParam == kEscape && selected != nullptr)
            BuildingAction(2);
        if (host.hideItemTooltip)
            host.hideItemTooltip();
        return kPassed;
    case kMouseMove: {
        const int under = ButtonAt(x, y);
        for (auto& [index, buttonState] : buttonStates) {
            if (buttonState == kHidden)
                continue;
            if (index == under) {
                // A pressed button stays pressed while the pointer is on it. Leaving it makes it
                // normal, and coming back gives hover, so a release after that does not count as a
                // click.
                if (buttonState != kPressed)
                    buttonState = kHover;
            } else {
                buttonState = kNormal;
            }
        }
        if (selected != nullptr) {
            const int h = ScreenHeight();
            if (h - 125 < y && y < h - 106) {
                if (OnCloseButton(x, y)) {
                    if (closeButtonState != kPressed)
                        closeButtonState = kHover;
                } else {
                    closeButtonState = kNormal;
                }
            } else {
                closeButtonState = kNormal;
            }
        }
        return kPassed;
    }
    case kLeftDown: {
        if (InBarRow(y)) {
            const int under = ButtonAt(x, y);
            for (auto& [index, buttonState] : buttonStates) {
                if (buttonState == kHidden)
                    continue;
                // At most one button is pressed at a time; the release below relies on this state
                // to recognise a click.
                buttonState = index == under ? kPressed : kNormal;
            }
            if (under >= 0 && host.playSound)
                host.playSound(kButtonSound);
        }
        if (selected != nullptr && OnCloseButton(x, y)) {
            closeButtonState = kPressed;
            if (host.playSound)
                host.playSound(kButtonSound);
            CloseMessageBoxes();
        }
        return kPassed;
    }
    case kLeftUp: {
        if (InBarRow(y)) {
            const int under = ButtonAt(x, y);
            // A click needs the press and the release on the same button. The state is read before
            // the loop below turns it back to hover.
            if (under >= 0 && buttonStates[under] == kPressed)
                SelectBuilding(under);
            for (auto& [index, buttonState] : buttonStates) {
                if (buttonState == kHidden)
                    continue;
                buttonState = index == under ? kHover : kNormal;
            }
        }
        // Checked after the bar, since SelectBuilding may just have changed the selection. The
        // cash shop is left out because it has no talk panel to carry the button.
        if (selected != nullptr && panelMode != kCashShop) {
            if (OnCloseButton(x, y)) {
                if (closeButtonState == kPressed)
                    BuildingAction(2);
                // BuildingAction has dropped the selection by now if the button was pressed, so
                // this line must not use selected.
                closeButtonState = kHover;
            } else {
                closeButtonState = kNormal;
            }
        }
        return kPassed;
    }
    default:
        return kPassed;
    }
}

int CCityFrame::OnWebBarClick(uint32_t message, uintptr_t, intptr_t lParam)
{
    if (message != kLeftDown)
        return kPassed;
    int x = 0, y = 0;
    PointOf(lParam, &x, &y);
    if (host.mirrorPoint)
        host.mirrorPoint(&x, &y);
    const int left = (ScreenWidth() - 742) / 2, top = (ScreenHeight() - 344) / 2 - 18;
    // The close box is the right end of the bar, edges included: at 800 by 600 it covers x from
    // 753 to 771 and y from 110 to 128.
    if (x < left + 724 || x > left + 742 || y < top || y > top + 18)
        return kPassed;
    if (host.hideWebPage)
        host.hideWebPage();
    // The cash count is asked for again because it may have changed while the page was open.
    Send(kGetCashMoneyCount, nullptr, 0);
    return kConsumed;
}
