#pragma once
// The application's side of the effect passes: the walks over the scene's carriers of
// effect sets (map objects and event objects, the own craft, the sun) in their order
// around the units' walk, and the answers the effect objects ask of the running game
// (unit kinds, alphas, item records, the own craft's item store and lock-on target). The
// own craft is known to the effects as `g_effectContext.ownCraft` through the stand-in
// object its host keeps on the craft's pose.
#include "world/EffectManager.h"

class CGameApp;

namespace gameapp {

// Registers the scene's walks around the units' walk: map and event objects, then the
// own craft, then `unitWalk`, then the sun (effect objects come last, by the manager).
void RegisterEffectCarriers(CEffectManager* manager, CEffectManager::CarrierWalk unitWalk);
// Fills the effect context's world hooks from the game-info cache, the units and the own
// craft.
void BindEffectHooks();
// Names the own craft to the effects for this frame: the own-craft host's stand-in
// object as `g_effectContext.ownCraft` and the craft's weapon mode; nothing while the
// application has no craft driven by its host. The craft keeps no aim point on screen
// yet, so `aimPointX` is left as it is.
void BindOwnCraftEffectContext(CGameApp& app);

// What the own craft carries for the walks. The default gives its model's body set, its
// alpha and the character mode; the craft has no skill effect list or weapon objects of
// its own yet, so none are handed over.
extern OwnCraftEffectSets (*ownCraftEffectSets)();

}  // namespace gameapp
