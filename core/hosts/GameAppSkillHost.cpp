/*
 * Lets the own craft's skill code reach the running application through the ISkillHost interface.
 * AttachOwnSkillHost keeps one host in a file-wide pointer and lends it to the ship and its skill
 * manager, so a ship or manager made later needs another call. The host holds just a reference to
 * the application and looks up the bar, scene and interface at each call; where one is missing it
 * returns null or false, or does nothing. The CGameAppUnitWorld methods at the end answer from the
 * same ship and skill manager.
 */
#include "core/hosts/GameAppSkillHost.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "core/hosts/GameAppUnitWorld.h"
#include "gamedata/InfoCache.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/TimedItemBar.h"
#include "units/OtherCharacter.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "units/SkillManager.h"
#include "world/EffectObject.h"
#include "world/Scene.h"

#include <algorithm>
#include <memory>

namespace
{

class CGameAppSkillHost : public ISkillHost
{
public:
    explicit CGameAppSkillHost(CGameApp& app) : app_(app) {}

    const ItemInfo* FindSkillInfo(uint32_t number) override
    {
        return app_.infoCache != nullptr ? app_.infoCache->GetItemInfo(number) : nullptr;
    }

    // The bar lists an own skill under its record's key word.
    void AddTimedSkill(CSkillInstance* skill) override
    {
        if (CTimedItemBar* bar = Bar(); bar != nullptr && skill != nullptr)
            bar->AddSkill(skill->number, skill->Kind(), skill->serverWords[1]);
    }
    void RemoveTimedSkill(CSkillInstance* skill, int64_t key) override
    {
        if (CTimedItemBar* bar = Bar(); bar != nullptr && skill != nullptr)
            bar->RemoveSkill(skill->number, key);
    }

    // The first live node of that owner and number stops; the own craft's effects ride on
    // the object the world takes as the craft.
    void EndEffectNode(CNodeBase* owner, int32_t effectNumber) override
    {
        if (owner == nullptr)
            owner = OwnCraftObject(app_);
        if (owner == nullptr || app_.effectRoot == nullptr)
            return;
        for (CNodeBase* node = app_.effectRoot->firstChild; node != nullptr; node = node->next) {
            // The type is tested first because the cast to CEffectObject below is unchecked.
            if (node->objectType != kEffectObjectType || node->alive == 0 || node->parent != owner)
                continue;
            if (static_cast<CEffectObject*>(node)->effectNumber != effectNumber)
                continue;
            // The node is only marked and stays linked in the list. One call ends one node, so two
            // equal effects on the same owner take two calls.
            node->alive = 0;
            return;
        }
    }

    void CollectPickCandidates(std::vector<SkillPickCandidate>& out) override
    {
        // Emptied before the scene is tested, so that without a scene the caller gets an empty
        // list, not the candidates of an earlier call.
        out.clear();
        if (app_.scene == nullptr)
            return;
        for (const auto& entry : app_.scene->characters) {
            const COtherCharacter* character = entry.second;
            if (character == nullptr)
                continue;
            // Screen values are cut to whole numbers. A depth of 37.8 becomes 37, but 0.4 would
            // become 0, the value for a character not in front of the eye, so it is raised to 1; a
            // depth of -2 gives 0.
            SkillPickCandidate candidate;
            candidate.clientIndex = character->clientIndex;
            candidate.characterNumber = character->info.characterNumber;
            candidate.screenX = static_cast<int32_t>(character->screenX);
            candidate.screenY = static_cast<int32_t>(character->screenY);
            // Any depth in front of the eye counts as on screen.
            candidate.screenDepth =
                character->screenDepth > 0.0f ? std::max(1, static_cast<int32_t>(character->screenDepth)) : 0;
            candidate.visibilityMode = character->visibilityMode;
            candidate.influence = character->info.influence;
            candidate.enemyFlags = character->enemyFlags;
            out.push_back(candidate);
        }
    }

    void SetChatMode(int mode) override
    {
        if (app_.interfaceRoot != nullptr && app_.interfaceRoot->setChatMode)
            app_.interfaceRoot->setChatMode(mode);
    }

    // The walking avatar stands on a tile of walk kind 23.
    bool OnShopSpot() override
    {
        return app_.avatar != nullptr && app_.avatar->onShopSpot != 0;
    }

    void CloseBazaarWindow() override
    {
        if (app_.interfaceRoot != nullptr)
            app_.interfaceRoot->CloseBazaarWindow();
    }

private:
    CTimedItemBar* Bar()
    {
        CInterfaceRoot* root = app_.interfaceRoot;
        if (root == nullptr || root->mainInterface == nullptr)
            return nullptr;
        // The main interface keeps ownership of the bar, and the result can still be null, which
        // is why the callers test it.
        return root->mainInterface->timedItemBar.get();
    }

    CGameApp& app_;
};

std::unique_ptr<CGameAppSkillHost> g_skillHost;
CGameApp* g_skillHostApp = nullptr;

} // namespace

void AttachOwnSkillHost(CGameApp& app)
{
    // A different application gets a new host. Replacing it deletes the old one, so a craft
    // attached earlier must not use its host pointer after that.
    if (!g_skillHost || g_skillHostApp != &app) {
        g_skillHost.reset(new CGameAppSkillHost(app));
        g_skillHostApp = &app;
    }
    // The host is made even without a ship; it is lent out by a later call, once there is one.
    if (app.ship == nullptr)
        return;
    app.ship->skillHost = g_skillHost.get();
    if (app.ship->skills != nullptr)
        app.ship->skills->host = g_skillHost.get();
}

int CGameAppUnitWorld::OwnVisibilityMode()
{
    return m_app.ship != nullptr ? m_app.ship->visibilityMode : 0;
}

void CGameAppUnitWorld::CancelOwnSkillsByCode(uint32_t code, uint32_t skillNumber)
{
    if (m_app.ship != nullptr && m_app.ship->skills != nullptr)
        m_app.ship->skills->CancelSkillsByCode(code, skillNumber);
}
