// The city frame's hooks the application answers: the field and IM sockets, the own
// character's record and equipment, the info cache's building records, the message boxes
// and system menu of the main interface, and the root's background and close-building
// calls that reach the frame.
#include "core/GameApp.h"

#include "core/SoundSystem.h"
#include "frontend/SystemMenu.h"
#include "gamedata/InfoCache.h"
#include "gamedata/ItemStore.h"
#include "gamedata/QuestManager.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "interface/SystemMessageSink.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"
#include "net/WinSocket.h"
#include "units/PlayerShip.h"
#include "windows/items/CityFrame.h"

#include <cstring>

namespace
{
// Item-store position that engineEquipped looks at.
constexpr int kEnginePosition = 6;
constexpr uint16_t kVoiceRequestWithdrawal = 0xD0FF;
// First of the two 32-bit words in the withdrawal body; the call word follows it.
constexpr uint32_t kVoiceWithdrawalWord = 4100;
constexpr uint16_t kDuelReject = 0x3111;
constexpr uint16_t kDeadGameStart = 0x322F;
}  // namespace

// Installs the hooks through which the city frame reaches the application. The interface root must
// exist already, since it is used here without a check. Nothing is asked of a frame yet:
// g_bindCityFrame fills a frame's host when it is called with that frame. The stored functions
// keep a pointer to this object, so they must not be called after it is gone.
void CGameApp::BindCityFrame()
{
    // The frame is looked up at each call, so the hook stays valid while frames come and go. The
    // bottom band is drawn second and so lies over the background.
    interfaceRoot->cityBackground = [this] {
        if (CCityFrame* frame = interfaceRoot->cityFrame) {
            frame->RenderBackground();
            frame->RenderBottomBand();
        }
    };
    // The craft's map reset and the shutdown leave flight close the open building.
    interfaceRoot->closeOpenBuilding = [this] {
        if (interfaceRoot->cityFrame != nullptr)
            interfaceRoot->cityFrame->BuildingAction(2);
    };

    g_bindCityFrame = [this](CCityFrame* frame) {
        CCityFrame::Host& h = frame->host;
        h.gameState = [this] { return gameState; };
        // Without a craft the level reads as 1, while the map and client index below read as 0.
        h.ownLevel = [this] { return ship != nullptr ? int(ship->character.level) : 1; };
        h.ownMapIndex = [this] { return ship != nullptr ? int(ship->character.mapIndex) : 0; };
        h.ownClientIndex = [this] { return ship != nullptr ? ship->character.clientIndex : uint16_t(0); };
        // Copies two 32-bit words by byte offset, 24 and 48, out of the character record, so a
        // change in that record's layout changes what they hold. Without a craft both outputs keep
        // what the caller put there, so the caller should set them first.
        h.ownRecordWords = [this](uint32_t* word24, uint32_t* word48) {
            if (ship == nullptr)
                return;
            const uint8_t* record = reinterpret_cast<const uint8_t*>(&ship->character);
            std::memcpy(word24, record + 24, 4);
            std::memcpy(word48, record + 48, 4);
        };
        h.writeField = [this](uint16_t type, const void* body, size_t length) {
            return fieldSocket != nullptr ? fieldSocket->WriteMessage(type, body, int(length)) : 0;
        };
        h.writeImRaw = [this](uint16_t type, const void* body, size_t length) {
            return imSocket != nullptr ? imSocket->WriteMessage(type, body, int(length)) : 0;
        };
        // The raw form takes bytes that already begin with the 16-bit message type, whereas
        // writeField gets the type as a separate argument. Both give 0 when there is no socket.
        h.writeFieldRaw = [this](const void* bytes, size_t length) {
            return fieldSocket != nullptr ? fieldSocket->Write(static_cast<const uint8_t*>(bytes), int(length)) : 0;
        };
        // A non-zero value hides the wait mark and puts its phase back to -4, the value it starts
        // with, so the next wait begins from the start. Zero shows the mark and leaves the phase
        // alone.
        h.setInputReady = [this](int ready) {
            waitMarkHidden = ready;
            if (ready)
                waitMarkPhase = -4.0f;
        };
        h.playSound = [this](int number) {
            if (sound != nullptr && ship != nullptr)
                sound->PlaySound(number, ship->position[0], ship->position[1], ship->position[2], 0);
        };
        h.printNotice = [this](const char* text, uint32_t colour) {
            if (interfaceRoot->printLine)
                interfaceRoot->printLine(text, colour, 0);
        };
        h.buildingInfo = [this](uint32_t building) -> const BuildingNpcInfo* {
            return infoCache != nullptr ? infoCache->GetBuildingNpcInfo(building) : nullptr;
        };
        h.engineEquipped = [this] {
            return ship != nullptr && ship->itemStore != nullptr &&
                   ship->itemStore->ItemAtPosition(kEnginePosition) != nullptr;
        };
        h.openBox = [](int kind, const char* text) {
            if (g_pMainInterface != nullptr && g_pMainInterface->messageBoxes)
                g_pMainInterface->messageBoxes->AddBox(text, kind, 0, 0, 0, 0, 0, "");
        };
        // Returns a copy of the kinds in list order, so the caller may close boxes while going
        // through it. A kind open twice appears twice.
        h.openBoxKinds = [] {
            std::vector<int> kinds;
            if (g_pMainInterface != nullptr && g_pMainInterface->messageBoxes)
                for (const CMessageBox* box : g_pMainInterface->messageBoxes->boxes)
                    kinds.push_back(box->kind);
            return kinds;
        };
        // Has to run while the closing box is still in the manager's list, because CloseBoxForCity
        // looks there for the box's parameter.
        h.onBoxClosing = [this](int kind) { CloseBoxForCity(kind); };
        h.stopLeaveCountdown = [] {
            CSystemMenu* menu = g_pMainInterface != nullptr ? g_pMainInterface->systemMenu.get() : nullptr;
            if (menu == nullptr)
                return 1;
            // The kind of countdown is read before the stop, so the answer can't be affected by
            // what stopping does to it. Without a menu the answer is 1.
            const int logOff = menu->countdown.isLogOff;
            menu->StopLeaveCountdown();
            return logOff;
        };
        h.removeBoxes = [](bool keepChatBox) {
            if (g_pMainInterface == nullptr || !g_pMainInterface->messageBoxes)
                return;
            CMessageBoxManager& manager = *g_pMainInterface->messageBoxes;
            // The kinds are gathered first and closed afterwards, so that closing a box can't
            // disturb the walk over the list. Kind 91 always stays, and kind 72 stays only if
            // keepChatBox is set: from 30, 72 and 91 with the flag set, only 30 is closed.
            std::vector<int> closing;
            for (const CMessageBox* box : manager.boxes)
                if (box->kind != 91 && !(keepChatBox && box->kind == 72))
                    closing.push_back(box->kind);
            for (int kind : closing)
                manager.CloseBox(kind);
        };
        h.chatKeepsBox72 = [] { return false; };
        h.clearLaboratoryBusy = [] {};
        h.clearTextInput = [this] { textInputActive = FALSE; };
        h.closeSidePanels = [] {
            if (g_pMainInterface != nullptr) {
                g_pMainInterface->OpenRightPanel(0, g_pMainInterface->right.type);
                g_pMainInterface->OpenLeftPanel(0, g_pMainInterface->left.type);
            }
        };
        h.closeAllPanels = [] {
            if (g_pMainInterface != nullptr)
                g_pMainInterface->CloseAllPanels();
        };
        h.endItemDrag = [] {
            if (g_pMainInterface != nullptr)
                g_pMainInterface->SetDragItem(nullptr, "", 0, 0, 0);
        };
        h.hideItemTooltip = [] {
            if (g_pMainInterface != nullptr)
                g_pMainInterface->SetTextTooltip(0, 0, "");
        };
        h.setBuildingKind = [this](uint8_t kind) { interfaceRoot->SetCurrentBuildingKind(kind); };
        h.clearPanelFrameFlags = [this] {
            if (g_pMainInterface != nullptr)
                g_pMainInterface->LeftFrameShown() = 0;
        };
        h.drawBoxFrame = [](int x, int y, int width, int height) {
            if (g_pMainInterface != nullptr && g_pMainInterface->messageBoxes)
                g_pMainInterface->messageBoxes->DrawBoxFrame(x, y, width, height, 0);
        };
        h.renderInventoryInCity = [] {};
        h.inventoryCityWndProc = [](uint32_t, uintptr_t, intptr_t) { return 1; };
        h.buildNpcQuestList = [this](uint32_t npcIndex) {
            if (quests != nullptr)
                quests->BuildNpcQuestList(int32_t(npcIndex));
        };
        h.requestWarpTargets = [this](int mapIndex) {
            // The map index is widened to a fixed 32-bit word, which makes the body four bytes.
            const uint32_t body = uint32_t(mapIndex);
            if (fieldSocket != nullptr)
                fieldSocket->WriteMessage(0x3614, &body, int(sizeof body));
        };
        h.webPageShown = [] { return 0; };
        h.hideWebPage = [] {};
        h.mirrorPoint = [this](int* x, int* y) {
            if (interfaceRoot->mirrorPoint)
                interfaceRoot->mirrorPoint(x, y);
        };
        h.makeWindow = [](int, const BuildingNpcInfo*) -> CUiWindow* { return nullptr; };
        h.resetItemShop = [](CUiWindow*, int, const BuildingNpcInfo*) {};
    };
}

// What closing a box of these kinds means besides its going: the refusal or withdrawal the
// asking side waits for.
void CGameApp::CloseBoxForCity(int kind)
{
    CMessageBoxManager* manager =
        g_pMainInterface != nullptr && g_pMainInterface->messageBoxes ? g_pMainInterface->messageBoxes.get() : nullptr;
    const CMessageBox* box = nullptr;
    // The loop doesn't stop at the first match, so with two boxes of one kind the later one in the
    // list is used.
    if (manager != nullptr)
        for (const CMessageBox* open : manager->boxes)
            if (open->kind == kind)
                box = open;
    switch (kind) {
    case 30: {
        // The call word is copied into the body before the voice state is cleared below; the other
        // order would send 0. The state is cleared even when there is no IM socket.
        const uint32_t body[2] = {kVoiceWithdrawalWord, voiceChat.callWord};
        if (imSocket != nullptr)
            imSocket->WriteMessage(kVoiceRequestWithdrawal, body, int(sizeof body));
        voiceChat.initiator = 0;
        voiceChat.callWord = 0;
        break;
    }
    case 33: {
        uint8_t raw[4] = {};
        const uint16_t type = kDuelReject;
        // The requester's index comes from the box itself. If the box is no longer listed, 0 is
        // sent in its place.
        const uint16_t requester = box != nullptr ? uint16_t(box->param1) : 0;
        std::memcpy(raw, &type, 2);
        std::memcpy(raw + 2, &requester, 2);
        if (fieldSocket != nullptr)
            fieldSocket->Write(raw, int(sizeof raw));
        break;
    }
    case 32:
    case 76:
    case 77:
        // Only a craft with bit 0x0008 or 0x1000 of its body condition set sends the message. For
        // example 0x1002 & 0x1008 gives 0x1000 and passes, while 0x0002 gives 0 and nothing is
        // sent.
        if (ship != nullptr && (uint64_t(ship->GetBodyCondition()) & 0x1008) != 0) {
            uint8_t raw[14] = {};
            const uint16_t type = kDeadGameStart;
            const uint16_t index = ship->character.clientIndex;
            uint32_t word48 = 0;
            std::memcpy(&word48, reinterpret_cast<const uint8_t*>(&ship->character) + 48, 4);
            std::memcpy(raw, &type, 2);
            std::memcpy(raw + 2, &index, 2);
            // The word goes to offset 6, which is not a multiple of four, hence the byte copy.
            // Bytes 4 and 5 and the last four of the 14 keep the zeros from the initialisation.
            std::memcpy(raw + 6, &word48, 4);
            if (fieldSocket != nullptr)
                fieldSocket->Write(raw, int(sizeof raw));
        }
        break;
    default:
        break;
    }
}
