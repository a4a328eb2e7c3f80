/*
 * Lets the formation manager work on the characters of the scene by translating between them and
 * FormationUnit copies held by character number. A lookup finds the character and refills its
 * copy; what the manager then writes into the copy is carried back by UnitChanged and
 * UnitMovedInFlight, which look the character up once more. Join invitations go out as a message
 * box, and the answer comes back through a handler registered on the box manager.
 * AttachFormationHost builds the host and sets it in place of the craft's own host, which it keeps
 * by reference for the calls it passes on.
 */
#include "core/hosts/AppFormationHost.h"

#include "core/app/GameApp.h"
#include "gamedata/InfoCache.h"
#include "handlers/VoiceBridge.h"
#include "gamedata/InfoRecords.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxAnswer.h"
#include "interface/MessageBoxManager.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "windows/community/FormationWindow.h"
#include "windows/community/CommunityWindow.h"
#include "windows/community/RejectListPage.h"
#include "world/Scene.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kFormationFightFlag = 2;   // the other character's enemy-relation bit
constexpr int kJoinFormationBox = 1;

FormationVector ToFormation(const Vec3& v)
{
    return {v.x, v.y, v.z};
}

Vec3 FromFormation(const FormationVector& v)
{
    return Vec3(v.x, v.y, v.z);
}

}  // namespace

CAppFormationHost::CAppFormationHost(CGameApp& app, CFormationHost& craft) : app_(app), craft_(craft) {}

void CAppFormationHost::CloseFormationVoiceChat()
{
    app_.VoiceBridge().FormationCallLeft();
}

CAppFormationHost::~CAppFormationHost()
{
    // The handler captured this host, so it has to be taken off before the host is gone. An
    // expired token means the manager was destroyed together with the handler, and then
    // hookedBoxes_ must not be followed.
    if (!hookToken_.expired() && hookedBoxes_ != nullptr)
        hookedBoxes_->RemoveOwnerHook(hookKey_);
}

// The kept unit of the character, filled with what the formation reads of it.
FormationUnit* CAppFormationHost::Keep(COtherCharacter& character)
{
    // For a number not met before, operator[] inserts an empty pointer that is filled just below.
    // Each unit has its own heap object and is reused, so a pointer handed out earlier still
    // points to the same unit after a later lookup.
    std::unique_ptr<FormationUnit>& kept = units_[character.info.characterNumber];
    if (!kept)
        kept.reset(new FormationUnit);
    FormationUnit& unit = *kept;
    unit.clientIndex = character.clientIndex;
    unit.characterNumber = character.info.characterNumber;
    // The 64-bit link is split low half first: 0x0000000500000007 gives formationId[0] = 7 and
    // formationId[1] = 5. UnitChanged joins the halves in the same order.
    unit.formationId[0] = uint32_t(character.formationLink);
    unit.formationId[1] = uint32_t(character.formationLink >> 32);
    unit.position = ToFormation(character.position);
    unit.forward = ToFormation(character.direction);
    unit.side = ToFormation(character.side);
    unit.up = ToFormation(character.up);
    // The unit stores the bit's own value, 2 or 0, and not 1, because UnitChanged compares with
    // that value when it writes the flag back.
    unit.enemyFlag = character.HasEnemyFlag(kFormationFightFlag) ? int32_t(kFormationFightFlag) : 0;
    const COtherCharacter::FormationStatus& status = character.formationStatus;
    unit.hp = status.hp;
    unit.currentHp = status.currentHp;
    unit.dp = status.dp;
    unit.currentDp = status.currentDp;
    unit.hasDp = status.hasDp;
    unit.sp = status.sp;
    unit.currentSp = status.currentSp;
    unit.ep = status.ep;
    unit.currentEp = status.currentEp;
    unit.level = status.level;
    return &unit;
}

// Scans every entry because the scene keys its characters by client index, not by character
// number. A hit refills the kept unit, so a value written into it but not yet handed to
// UnitChanged is replaced by the character's.
FormationUnit* CAppFormationHost::FindUnit(uint32_t characterNumber)
{
    if (app_.scene == nullptr)
        return nullptr;
    for (const auto& entry : app_.scene->characters) {
        COtherCharacter* character = entry.second;
        if (character != nullptr && character->info.characterNumber == characterNumber)
            return Keep(*character);
    }
    return nullptr;
}

FormationUnit* CAppFormationHost::FindUnitByClientIndex(uint16_t clientIndex)
{
    if (app_.scene == nullptr)
        return nullptr;
    const auto found = app_.scene->characters.find(clientIndex);
    if (found == app_.scene->characters.end() || found->second == nullptr)
        return nullptr;
    return Keep(*found->second);
}

// The character is looked up again each time: it may have left the scene since.
COtherCharacter* CAppFormationHost::CharacterOf(const FormationUnit& unit) const
{
    if (app_.scene == nullptr)
        return nullptr;
    for (const auto& entry : app_.scene->characters) {
        COtherCharacter* character = entry.second;
        if (character != nullptr && character->info.characterNumber == unit.characterNumber)
            return character;
    }
    return nullptr;
}

// Carries back the formation id, the fight flag and the status values, but not the pose, which
// goes through UnitMovedInFlight. When the character has left the scene, the unit alone keeps the
// values.
void CAppFormationHost::UnitChanged(FormationUnit& unit)
{
    COtherCharacter* character = CharacterOf(unit);
    if (character == nullptr)
        return;
    // The high half is widened to 64 bits before the shift; shifting a 32-bit value by 32 would be
    // undefined.
    character->formationLink = uint64_t(unit.formationId[0]) | uint64_t(unit.formationId[1]) << 32;
    // The bit is set only for the exact value 2; another value, 1 included, clears it.
    character->SetEnemyFlag(kFormationFightFlag, unit.enemyFlag == int32_t(kFormationFightFlag) ? 1 : 0);
    COtherCharacter::FormationStatus& status = character->formationStatus;
    status.hp = unit.hp;
    status.currentHp = unit.currentHp;
    status.dp = unit.dp;
    status.currentDp = unit.currentDp;
    status.hasDp = unit.hasDp;
    status.sp = unit.sp;
    status.currentSp = unit.currentSp;
    status.ep = unit.ep;
    status.currentEp = unit.currentEp;
    status.level = unit.level;
}

// A flying member's slot: the other character is set onto it, as the formation placed its
// unit (formation flight moves the formation as one body, nothing is eased).
void CAppFormationHost::UnitMovedInFlight(FormationUnit& unit)
{
    if (COtherCharacter* character = CharacterOf(unit))
        character->PlaceInFormationSlot(FromFormation(unit.position), FromFormation(unit.forward),
                                        FromFormation(unit.up), unit.interpolationTime);
}

// Keep refills the whole unit, status and formation id included, and not the pose alone.
void CAppFormationHost::RefreshUnit(FormationUnit& unit)
{
    if (COtherCharacter* character = CharacterOf(unit))
        Keep(*character);
}

// The formation window's question: box kind 1 with the inviter's name; its answer
// accepts or rejects the invitation asked about.
void CAppFormationHost::AskJoinFormation(const char* name, uint32_t idLow, uint32_t idHigh)
{
    CMessageBoxManager* boxes = g_pMessageBoxManager;
    if (boxes == nullptr)
        return;
    // The hook and the id must be in place before the box can be answered: the handler takes only
    // yes or no from the answer and finds the formation through askedId_.
    HookBoxes();
    askedId_ = uint64_t(idLow) | uint64_t(idHigh) << 32;
    char text[128];
    // A long name is cut so that the text fits 127 characters and its terminator. A null name
    // becomes an empty one, since %s must not be given null.
    std::snprintf(text, sizeof text, "Would you like to join %s's formation?", name != nullptr ? name : "");
    boxes->AddBox(text, kJoinFormationBox, idLow, idHigh, 0, 0, 0, name != nullptr ? name : "");
}

void CAppFormationHost::HookBoxes()
{
    CMessageBoxManager* boxes = g_pMessageBoxManager;
    // Both tests are needed: a new manager may be allocated at the old one's address, and then
    // only the expired token shows that the hook is gone.
    if (boxes == hookedBoxes_ && !hookToken_.expired())
        return;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    // The member is a weak reference on purpose. After this method returns, the handler's capture
    // is what keeps the token alive; a strong member would stop it from ever expiring.
    hookToken_ = token;
    hookedBoxes_ = boxes;
    hookKey_ = boxes->AddCallHandler([this, token](const AnswerCallRecord& call) {
        if (call.call != AnswerCall::FormationAnswerInvitation)
            return false;
        // The answer's a is 0 for joining and nonzero for refusing, so a = 1 ends in RejectInvite.
        AnswerInvitation(call.a != 0);
        return true;
    });
}

void CAppFormationHost::AnswerInvitation(bool reject)
{
    // The id is taken and cleared before the manager is called, so a second answer finds 0 and
    // does nothing. It is also used up when there is no craft or formation to answer for.
    const uint64_t id = askedId_;
    askedId_ = 0;
    CFormationManager* formation = app_.ship != nullptr ? app_.ship->formation : nullptr;
    if (formation == nullptr || id == 0)
        return;
    if (reject)
        formation->RejectInvite(id);
    else
        formation->AcceptInvite(id);
}

// The own craft's fight flag and every other character's; a character that was the own
// lock-on target stops being it.
void CAppFormationHost::ClearFightFlags()
{
    craft_.ClearFightFlags();
    if (app_.scene == nullptr)
        return;
    for (const auto& entry : app_.scene->characters) {
        COtherCharacter* character = entry.second;
        if (character == nullptr || !character->HasEnemyFlag(kFormationFightFlag))
            continue;
        character->SetEnemyFlag(kFormationFightFlag, 0);
        if (app_.ship != nullptr && app_.ship->lockOnTarget == character)
            app_.ship->lockOnTarget = nullptr;
        // The copy has to follow the character: with a stale 2 left in it, the next UnitChanged
        // would set the bit again. find is used so that a character without a unit does not get an
        // empty entry.
        const auto kept = units_.find(character->info.characterNumber);
        if (kept != units_.end())
            kept->second->enemyFlag = 0;
    }
}

void CAppFormationHost::SetFormationWindowShown(int shown)
{
    if (g_pFormationWindow != nullptr)
        g_pFormationWindow->SetEnabled(shown);
}

void CAppFormationHost::TickFormationWindow(float seconds)
{
    if (g_pFormationWindow != nullptr)
        g_pFormationWindow->TickBlink(seconds);
}

void CAppFormationHost::OpenFormationPage()
{
    if (g_pMainInterface != nullptr)
        g_pMainInterface->OnMainMenuButton(2);
}

void CAppFormationHost::ChangeEquipment(FormationUnit* unit, uint8_t position, uint32_t a, uint32_t b)
{
    if (unit == nullptr)
        return;
    if (COtherCharacter* character = CharacterOf(*unit))
        character->ChangeEquipment(position, a, b);
}

// kind is written only when the item is found. The returned text lives in itemName_ and changes
// with the next successful call, so a caller that needs it longer has to copy it.
const char* CAppFormationHost::ItemName(uint32_t itemNumber, uint8_t& kind)
{
    const ItemInfo* record = g_pInfoCache != nullptr ? g_pInfoCache->GetItemInfo(itemNumber) : nullptr;
    if (record == nullptr)
        return nullptr;
    kind = record->kind;
    // The name field may be filled to its end without a terminator, so the length is bounded by
    // the field's size.
    itemName_.assign(record->name, strnlen(record->name, sizeof record->name));
    return itemName_.c_str();
}

// The application takes the craft's formation over once the craft has made it (a device
// re-creation keeps both).
void CGameApp::AttachFormationHost()
{
    static std::unique_ptr<CAppFormationHost> host;
    static const CGameApp* hostApp = nullptr;
    if (ship == nullptr || ship->formation == nullptr || ship->formationHost == nullptr)
        return;
    // A formation whose host is no longer the craft's own has been taken over already. A formation
    // still on the craft's host fails this test and gets a new host.
    if (&ship->formation->Host() != ship->formationHost.get() && hostApp == this && host)
        return;
    // The new host is constructed before the old one is destroyed, and the old one's destructor
    // removes its box hook. SetHost has to follow, since the formation may still refer to the
    // destroyed host.
    host.reset(new CAppFormationHost(*this, *ship->formationHost));
    hostApp = this;
    ship->formation->SetHost(*host);
}

bool CAppFormationHost::IsOnRejectList(const char* name)
{
    const CMainInterface* hud = g_pMainInterface;
    return hud != nullptr && hud->communityWindow && hud->communityWindow->rejectPage &&
           hud->communityWindow->rejectPage->Contains(name);
}
