// The handlers' hooks into the own craft's fate: shot down, the damage level, the lock-on,
// the gear-class effects, the warning sounds, the camera's shake, and the craft's part of
// the game entry.
#include "core/hosts/GameAppHandlerHost.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "core/services/SoundSystem.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "world/EffectObject.h"
#include "world/GameCamera.h"
#include "world/Scene.h"

namespace
{
// The start track the craft follows into the field.
constexpr int kStartTrack = 8000007;

void PlayFlat(CSoundSystem& sound, int number, const float (&at)[3])
{
    sound.PlaySound(number, at[0], at[1], at[2], 0);
}
}  // namespace

// The last death notice's flag says whether a revival item may be offered.
void CGameAppHandlerHost::OnShotDown()
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr)
        return;
    CraftStep([&] {
        ship->deadNoRevival = int32_t(m_state.ownDeathFlag);
        ship->OnShotDown();
    });
}

void CGameAppHandlerHost::UpdateDamageLevel()
{
    if (m_app.ship != nullptr)
        m_app.ship->UpdateDamageLevel();
}

int CGameAppHandlerHost::LockOnTarget() const
{
    const CPlayerShip* ship = m_app.ship;
    if (ship == nullptr || ship->lockOnTarget == nullptr)
        return -1;
    const CNodeBase* unit = static_cast<const CNodeBase*>(ship->lockOnTarget);
    if (const COtherCharacter* character = dynamic_cast<const COtherCharacter*>(unit))
        return character->clientIndex;
    if (const CMonsterUnit* monster = dynamic_cast<const CMonsterUnit*>(unit))
        return monster->clientIndex;
    return -1;
}

void CGameAppHandlerHost::ClearLockOnTarget()
{
    if (m_app.ship != nullptr)
        m_app.ship->lockOnTarget = nullptr;
}

void CGameAppHandlerHost::ReleaseLockOn()
{
    if (m_app.ship != nullptr)
        m_app.ship->ReleaseLockOn();
}

// The effect rides on its unit: the own craft's object, another character of the scene;
// the avatar, which the world does not carry yet, gets it where it stands.
void CGameAppHandlerHost::ShowGearEffect(int target, int index, int effect)
{
    CNodeBase* root = m_app.effectRoot;
    if (root == nullptr)
        return;
    CEffectObject* shown = nullptr;
    switch (target) {
    case kEffectOnCraft:
        if (CObject3D* own = OwnCraftObject(m_app))
            shown = new CEffectObject(own, effect);
        break;
    case kEffectOnAvatar:
        if (const CPlayerAvatar* avatar = m_app.avatar)
            shown = new CEffectObject(effect, avatar->position[0], avatar->position[1], avatar->position[2]);
        break;
    case kEffectOnOther:
        if (m_app.scene != nullptr) {
            auto found = m_app.scene->characters.find(index);
            if (found != m_app.scene->characters.end() && found->second != nullptr)
                shown = new CEffectObject(found->second, effect);
        }
        break;
    default:
        break;
    }
    if (shown != nullptr)
        root->AddChild(shown);
}

void CGameAppHandlerHost::CameraShake()
{
    if (m_app.camera != nullptr)
        m_app.camera->Shake();
}

// The game entry's craft step: its parameters again, no shot warning, the third-person
// view. The craft gets its host here, as the reset that follows would give it.
void CGameAppHandlerHost::EnterWorldObjects()
{
    m_app.AttachOwnCraftHost();
    if (CPlayerShip* ship = m_app.ship)
        CraftStep([&] {
            ship->RecalcParameter(0);
            ship->incomingShotWarning = 0;
            ship->incomingShotCount = 0;
        });
    if (m_app.camera != nullptr)
        m_app.camera->SetPersonView(0);
}

bool CGameAppHandlerHost::PlaceStartEffect()
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr)
        return false;
    int placed = 0;
    CraftStep([&] { placed = ship->PlaceEffectAhead(kStartTrack); });
    return placed == 1;
}

// Flag 0 at the craft's position, or at the origin for the warnings that sound anywhere.
void CGameAppHandlerHost::PlaySound(int sound, int atCraft)
{
    if (m_app.sound == nullptr)
        return;
    float at[3] = {0.0f, 0.0f, 0.0f};
    if (atCraft != 0 && m_app.ship != nullptr)
        for (int i = 0; i < 3; ++i)
            at[i] = m_app.ship->position[i];
    PlayFlat(*m_app.sound, sound, at);
}
