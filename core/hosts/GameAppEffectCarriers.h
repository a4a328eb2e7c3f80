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
// own craft, then `unitWalk`, then the field items and decoy dummies, then the sun (effect
// objects come last, by the manager).
void RegisterEffectCarriers(CEffectManager* manager, CEffectManager::CarrierWalk unitWalk);
// Points the effect device's cockpit hooks at the application's character mode and the
// own craft's cockpit overlay flag, effect-slot table and cockpit matrix (nothing for a
// device other than the Direct3D one).
void BindCockpitHooks(IEffectDevice* device);
// Fills the effect context's world hooks from the game-info cache, the units and the own
// craft.
void BindEffectHooks();
// Names the own craft to the effects for this frame: the own-craft host's stand-in
// object as `g_effectContext.ownCraft` (and the owner of the craft's skill effect list),
// the craft's weapon mode and its aim point's screen x (the steering's cursor x); nothing
// while the application has no craft driven by its host.
void BindOwnCraftEffectContext(CGameApp& app);

// What the own craft carries for the walks. The default gives its model's body set, its
// alpha, its skill effect list and the character mode; its weapons show through their
// mount objects (walked with the effect root), so no weapon sets are handed over.
extern OwnCraftEffectSets (*ownCraftEffectSets)();

}  // namespace gameapp
