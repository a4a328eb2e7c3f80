// The interface's hooks on the own craft, the scene and the terrain: the altitude gauge,
// the position read-out's height and the speed read-out's offset, the panels' layout value
// and their calls on the craft, the shops' preview items, the mission timer's server time,
// F2's unit states and flight start, the helpless check of the pick-up key, the saved view
// and craft words at start, and the box answers: the facts they read of the scene, the
// boxes and the name rules, the names a click picks, and the calls whose targets the
// client holds. Each binding adds to the ones BindInterfaceRoot made.
#include "core/app/GameApp.h"

#include "core/hosts/GameAppShop.h"
#include "core/hosts/GameAppVoice.h"
#include "core/services/GameRules.h"
#include "frontend/CharacterCreateWindow.h"
#include "frontend/TutorialManager.h"
#include "gamedata/FormationManager.h"
#include "gamedata/InfoCache.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "gamedata/QuestManager.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxAnswer.h"
#include "interface/MessageBoxManager.h"
#include "interface/NameTagOverlay.h"
#include "interface/PreviewItemStore.h"
#include "interface/StatusBar.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "units/SkillManager.h"
#include "world/GameCamera.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

float g_duelRequestCooldown = 0.0f;

namespace {

// Names of the scene's characters are compared without regard to case.
bool SameName(const char* a, size_t size, const std::string& b)
{
    const size_t length = strnlen(a, size);
    if (length != b.size())
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The first character of the scene (lowest client index) with that name: its client index,
// whether its nation may be chosen by the own one, and its mode byte.
FoundCharacter FindCharacterByName(const CGameApp& app, const std::string& name)
{
    FoundCharacter found;
    if (app.scene == nullptr || name.empty())
        return found;
    for (const auto& entry : app.scene->characters) {
        const COtherCharacter* other = entry.second;
        if (other == nullptr || !SameName(other->info.name, sizeof other->info.name, name))
            continue;
        found.found = 1;
        found.clientIndex = other->clientIndex;
        const uint8_t own = app.ship != nullptr ? app.ship->influence : 0;
        found.sameInfluence = InfluenceMatches(own, other->info.influence, 1);
        found.matchingByte = other->characterMode;
        break;
    }
    return found;
}

// The own name when the own craft stands on the screen within 50 pixels of the point.
std::string OwnNameNear(const CGameApp& app, int x, int y)
{
    const CPlayerShip* ship = app.ship;
    if (ship == nullptr || ship->screenDepth <= 0 ||
        std::hypot(float(ship->screenX - x), float(ship->screenY - y)) >= 50.0f)
        return std::string();
    return std::string(ship->character.name, strnlen(ship->character.name, sizeof ship->character.name));
}

// The terrain map's height value: the current map's water level (0 without terrain), the
// base the altitude limit and the position read-out's height count from.
float TerrainHeightValue(const CGameApp& app)
{
    return app.scene != nullptr && app.scene->terrain != nullptr ? app.scene->terrain->mapRecord.waterLevel : 0.0f;
}

// The unit state of the scene's character with that client index; -1 when it is not there.
int CharacterUnitState(const CGameApp& app, uint16_t clientIndex)
{
    if (app.scene == nullptr)
        return -1;
    const auto found = app.scene->characters.find(int(clientIndex));
    return found != app.scene->characters.end() && found->second != nullptr ? int(found->second->state) : -1;
}

}  // namespace

void CGameApp::BindInterfaceHooks()
{
    // The per-character settings file and the quick-slot save are named by the own
    // character's unique number (0 while no character is chosen: nothing is saved).
    interfaceRoot->ownCharacterUnique = [this] { return ship != nullptr ? ship->character.characterUniqueNumber : 0u; };
    interfaceRoot->ownCraftHelpless = [this] { return ship != nullptr ? ship->IsHelplessState() : 0; };
    // The pick-up key asks the server for the field items around (at most once a second).
    interfaceRoot->pickUpNearbyItems = [this] {
        if (scene != nullptr)
            scene->PickUpNearbyItems();
    };
    // While a lesson runs the interface shows its compact HUD and only lesson 4 lets input
    // reach the in-game windows.
    interfaceRoot->tutorialLesson = [this] {
        return tutorial != nullptr && tutorial->IsActive() ? int(tutorial->lesson) : -1;
    };
    // A lesson that hides the interface (its HUD flag 0) leaves the in-game windows undrawn.
    interfaceRoot->tutorialShowsInterface = [this] {
        return tutorial != nullptr ? int(tutorial->hudVisible) : 1;
    };
    interfaceRoot->ChainAnswerCall([this](const AnswerCallRecord& call) {
        switch (call.call) {
        case AnswerCall::ShowHelpWindow:
            if (g_pMainInterface != nullptr)
                g_pMainInterface->ShowHelpWindow(int(call.a));
            return true;
        case AnswerCall::QuestRequestStart:
            // Every caller gives the two bytes 0 and 0; the coupon is cut to its field.
            if (g_pQuestManager != nullptr)
                g_pQuestManager->RequestStart(int32_t(call.a), 0, 0, call.text.c_str());
            return true;
        case AnswerCall::VoiceState:
            // b = -1 leaves the initiator flag as it is.
            voiceChat.state = int32_t(call.a);
            if (call.b >= 0)
                voiceChat.initiator = int32_t(call.b);
            return true;
        case AnswerCall::VoiceGroupMode:
            voiceChat.groupMode = int32_t(call.a);
            return true;
        case AnswerCall::VoicePartner: {
            const size_t n = std::min(call.text.size(), sizeof voiceChat.partnerName - 1);
            std::memset(voiceChat.partnerName, 0, sizeof voiceChat.partnerName);
            std::memcpy(voiceChat.partnerName, call.text.data(), n);
            return true;
        }
        case AnswerCall::FormationVoiceClosed:
            VoiceBridge();
            voiceTransport->SetFormationVoiceFlag(0);
            return true;
        case AnswerCall::BrigadeVoiceClosed:
            VoiceBridge();
            voiceTransport->SetBrigadeVoiceFlag(0);
            return true;
        case AnswerCall::ClearPickMode:
            if (g_pMainInterface != nullptr)
                g_pMainInterface->targetEntryMode = 0;
            return true;
        case AnswerCall::SkillAnswerConfirmUse:
            // The summon question's answer (0 accept) goes back to its asker.
            if (ship != nullptr && ship->skills != nullptr)
                ship->skills->AnswerConfirmUse(int(call.a));
            return true;
        case AnswerCall::OfferReturnToCity:
            // A refused revival item (box 77) offers the return to the city instead.
            if (ship != nullptr)
                ship->OfferReturnToCity();
            return true;
        case AnswerCall::EndReturnToCity:
            // The answered return-to-city box ends the dying effect (bit 0x2000).
            if (ship != nullptr)
                ship->SetModelBodyBits(0x2000, 0, 0);
            return true;
        case AnswerCall::ShopSellItem:
            // An accepted sell box: the open shop sells the item the box named.
            SellFromShop(*this, uint64_t(call.b), int32_t(call.a));
            return true;
        case AnswerCall::RaiseDuelCooldown:
            if (g_duelRequestCooldown < float(call.a))
                g_duelRequestCooldown = float(call.a);
            return true;
        default:
            return false;
        }
    });

    // The saved first-person view and the craft's option words, handed over when the
    // options file is read at start (the camera and the craft exist by then).
    interfaceRoot->setPersonView = [this](uint8_t view) {
        if (camera != nullptr)
            camera->SetPersonView(view);
    };
    interfaceRoot->applyCraftOptions = [this](int32_t word23, int32_t word24, uint8_t word26) {
        if (ship == nullptr)
            return;
        ship->optionWord23 = word23;
        ship->optionWord24 = word24;
        ship->optionByte26 = word26;
    };

    // What the box answers read of the client besides the own character: the open boxes of
    // the formation questions, the duel mode, the scene's characters by name and the
    // character-name rule of the name-change card.
    interfaceRoot->ChainAnswerFacts([this](AnswerFacts& facts) {
        const CMessageBoxManager* boxes = interfaceRoot != nullptr ? interfaceRoot->windows.messageBoxes : nullptr;
        facts.kind0BoxOpen = boxes != nullptr ? boxes->IsBoxOpen(0) : 0;
        facts.kind1BoxOpen = boxes != nullptr ? boxes->IsBoxOpen(1) : 0;
        facts.duelMode = duelMode;
        // The voice questions' answers read the call and the formation.
        facts.voiceCallRunning = voiceChat.state != 0 ? 1 : 0;
        facts.voiceCallWord = voiceChat.callWord;
        if (const CFormationManager* formation = ship != nullptr ? ship->formation : nullptr) {
            facts.leadsFormation = formation->role == 1 ? 1 : 0;
            facts.inFormation = formation->role != 0 ? 1 : 0;
            facts.formationId = formation->formationId;
        }
        // The sell boxes name their item by its unique number (param3 low, param4 high).
        FillSellBoxFacts(*this, facts);
        facts.findCharacter = [this](const std::string& name) { return FindCharacterByName(*this, name); };
        facts.isValidName = [](const std::string& name) { return CCharacterCreateWindow::IsValidName(name.c_str()); };
        CheckHooksBound(facts.findCharacter, facts.isValidName);
    });
    // A click beside a name box picks a name from the scene.
    interfaceRoot->characterNameAt = [this](int x, int y) {
        const COtherCharacter* other = scene != nullptr ? scene->FindCharacterAtScreenPoint(x, y) : nullptr;
        return other != nullptr ? std::string(other->info.name, strnlen(other->info.name, sizeof other->info.name))
                                : std::string();
    };
    interfaceRoot->ownNameNear = [this](int x, int y) { return OwnNameNear(*this, x, y); };

    // The shops' equipment preview: the main interface holds the saved numbers; the root
    // puts the owned items back through the own craft's item store.
    interfaceRoot->previewRestorePending = [] { return g_pMainInterface != nullptr ? g_pMainInterface->previewRestore : 0; };
    interfaceRoot->previewSavedUnique = [](int position) {
        return g_pMainInterface != nullptr && position >= 0 && position < CMainInterface::kPreviewPositions
                   ? g_pMainInterface->previewSaved[position]
                   : uint64_t(0);
    };
    interfaceRoot->reapplyEquipment = [this](int, uint64_t unique) {
        CItemStore* store = ship != nullptr ? ship->itemStore.get() : nullptr;
        if (CItemInstance* item = store != nullptr ? store->FindByUniqueNumber(unique) : nullptr)
            store->UpdateEquippedModels(item, 1);
    };
    interfaceRoot->itemColourValue = [this](uint64_t unique) {
        CItemStore* store = ship != nullptr ? ship->itemStore.get() : nullptr;
        const CItemInstance* item = store != nullptr ? store->FindByUniqueNumber(unique) : nullptr;
        return item != nullptr ? item->colourItemNumber : 0u;
    };
    interfaceRoot->setArmourColour = [this](uint32_t colour) {
        if (ship != nullptr)
            ship->colour[0] = colour;
    };
    interfaceRoot->clearPreview = [] {
        if (g_pMainInterface == nullptr)
            return;
        g_pMainInterface->previewRestore = 0;
        g_pMainInterface->ClearPreviewItem(-1);
    };

    auto bindStatusBar = std::move(g_bindStatusBar);
    g_bindStatusBar = [this, bindStatusBar](CStatusBar* bar) {
        if (bindStatusBar)
            bindStatusBar(bar);
        bar->host.terrainHeight = [this] { return TerrainHeightValue(*this); };
        // The read-out shows the speed the craft moves at: without what climbing took off
        // or diving added.
        bar->host.speedOffset = [this] { return ship != nullptr ? ship->gravitySpeed : 0.0f; };
    };

    auto bindMainInterface = std::move(g_bindMainInterface);
    g_bindMainInterface = [this, bindMainInterface](CMainInterface* hud) {
        if (bindMainInterface)
            bindMainInterface(hud);
        // Child 10: the name tags and balloon frames, drawn with Direct3D from the
        // interface archive.
        hud->host.makeNameTags = [this](CMainInterface* parent, CGameData* archive) -> CUiWindow* {
            CNameTagOverlay* overlay = new CNameTagOverlay(parent);
            overlay->SetArchive(archive);
            BindNameTagOverlay(overlay);
            return overlay;
        };
        hud->host.equippedUnique = [this](int position) {
            CItemStore* store = ship != nullptr ? ship->itemStore.get() : nullptr;
            const CItemInstance* item = store != nullptr ? store->ItemAtPosition(position) : nullptr;
            return item != nullptr ? item->uniqueNumber : uint64_t(0);
        };
        hud->host.armourColour = [this] { return ship != nullptr ? ship->colour[0] : 0u; };
        // A shop's preview item: a temporary instance worn by the own craft through its item
        // store, quietly (nothing of a preview goes to the server).
        hud->host.itemInfo = [](uint32_t number) -> const ItemInfo* {
            return g_pInfoCache != nullptr ? g_pInfoCache->GetItemInfo(number) : nullptr;
        };
        BindPreviewItemStore(*hud, [this] { return ship != nullptr ? ship->itemStore.get() : nullptr; });
        hud->host.setArmourColour = [this](uint32_t colour) {
            if (ship != nullptr)
                ship->colour[0] = colour;
        };
        // The panels' calls on the own craft: its preview effect slots, the angles of its
        // preview and its free look.
        hud->host.clearEffectSlots = [this] {
            if (ship != nullptr)
                ship->ClearEffectSlots();
        };
        hud->host.setViewOffsets = [this](float yaw, float pitch) {
            if (ship != nullptr) {
                ship->previewYaw = yaw;
                ship->previewPitch = pitch;
            }
        };
        hud->host.clearFreeLook = [this] {
            if (ship != nullptr)
                ship->mouseSteerOff = 0;
        };
        // F2's start of formation flight also ends the craft's manual stop and its free look.
        auto startFlight = std::move(hud->host.startFormationFlight);
        hud->host.startFormationFlight = [this, startFlight] {
            if (startFlight)
                startFlight();
            if (ship != nullptr) {
                ship->manualStop = 0;
                ship->stopRelease = 0;
                ship->mouseSteerOff = 0;
            }
        };
        hud->host.layoutOffsetX = [this] {
            return GetLayoutOffsetX(int(backBufferDesc.Width), int(backBufferDesc.Height));
        };
        hud->host.characterTime = [this] { return ship != nullptr ? int(ship->character.currentTime) : 0; };
        // The gauge: the terrain's height value, the scene's altitude value and the craft's
        // height; without a scene there is no gauge.
        hud->host.altitude = [this](float* terrain, float* sceneValue, float* height) {
            *terrain = TerrainHeightValue(*this);
            *sceneValue = scene != nullptr ? float(scene->heightMargin) : 0.0f;
            *height = ship != nullptr ? ship->position[1] : 0.0f;
        };
        // F2 reads the own craft's and the leader's unit states as well.
        auto facts = std::move(hud->host.formationFlight);
        hud->host.formationFlight = [this, facts](FormationFlightFacts& f) {
            if (!facts || !facts(f))
                return false;
            f.ownUnitState = ship->moveState;
            for (const auto& member : ship->formation->Members())
                if (member->state == 1 && member->unit != nullptr) {
                    f.leaderUnitState = CharacterUnitState(*this, member->unit->clientIndex);
                    break;
                }
            return true;
        };
    };
}
