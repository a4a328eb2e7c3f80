// The end of the own game: the world and the character's craft are taken down, and a new
// craft and avatar wait for the next character. The craft owns the character's item
// store, so the next character starts with an empty store and nothing keeps a pointer
// into the last one.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppAvatarHost.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppOwnCraftHost.h"

#include "interface/SystemMessageSink.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "world/EffectManager.h"
#include "world/Scene.h"
#include "world/Sun.h"
#include "world/TerrainMap.h"

namespace
{
// A node's own device objects go before the node itself.
template <class Node>
void DestroyNode(Node*& node)
{
    if (node == nullptr)
        return;
    node->InvalidateDeviceObjects();
    node->DeleteDeviceObjects();
    delete node;
    node = nullptr;
}

template <class Node>
void RestoreNewNode(Node* node)
{
    node->InitDeviceObjects();
    node->RestoreDeviceObjects();
}
}  // namespace

void CGameAppHandlerHost::TearDownWorld()
{
    // Nothing the handlers hold of the craft outlives it.
    m_craftLent = false;
    EvictManagedResources();

    DestroyNode(m_app.ship);
    DestroyNode(m_app.avatar);

    if (CSystemMessageSink* sink = m_app.messageSink) {
        for (CNodeBase* line = sink->firstChild; line != nullptr; line = line->next)
            line->alive = 0;
        sink->Tick();
    }
    if (m_app.effects != nullptr)
        m_app.effects->deferred.clear();

    // The map thread shares the terrain and the scene's objects: both change under the lock.
    // The terrain and the sun go whole, as before the first game (the select screen's
    // effects would ask the sun about a map that no character is on); the next game's map
    // load makes those of its own map.
    EnterCriticalSection(&m_app.lock);
    if (CScene* scene = m_app.scene) {
        DestroyNode(scene->terrain);
        scene->InvalidateWorldObjects();
        scene->DeleteWorldObjects();
        delete scene->sun;
        scene->sun = nullptr;
    }
    m_app.KillEffectObjects();
    if (m_app.effectRoot != nullptr)
        m_app.effectRoot->Tick();
    LeaveCriticalSection(&m_app.lock);
    if (m_app.ownCraftHost != nullptr)
        m_app.ownCraftHost->ForgetEngineEffect();
}

// The craft's item store needs its host before the craft makes it; the formation manager
// takes the application's host once made.
void CGameAppHandlerHost::RecreateCraft()
{
    DestroyNode(m_app.ship);
    DestroyNode(m_app.avatar);
    m_app.ship = new CPlayerShip;
    m_app.AttachItemStoreHost();
    RestoreNewNode(m_app.ship);
    m_app.AttachFormationHost();
    m_app.avatar = new CPlayerAvatar;
    // The new avatar walks through the same host as the first one, beside the new craft.
    m_app.avatar->host = m_app.avatarHost;
    m_app.avatar->ship = m_app.ship;
    RestoreNewNode(m_app.avatar);
    // A death notice of the last character says nothing about the next.
    m_state.ownDeathFlag = 0;
}
