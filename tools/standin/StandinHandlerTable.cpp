// The one list of the stand-in server's behaviour modules: each registers the requests
// it understands and how it answers them.
#include "tools/standin/StandinHandlers.h"

void RegisterConnectHandlers(CStandinHandlerRegistry& registry);
void RegisterPreServerHandlers(CStandinHandlerRegistry& registry);
void RegisterInfoAnswers(CStandinHandlerRegistry& registry);
void RegisterLoginHandlers(CStandinHandlerRegistry& registry);
void RegisterStoreListHandlers(CStandinHandlerRegistry& registry);
void RegisterOwnCraftAnswers(CStandinHandlerRegistry& registry);
void RegisterUnitAnswers(CStandinHandlerRegistry& registry);
void RegisterItemAnswers(CStandinHandlerRegistry& registry);
void RegisterBattleAnswers(CStandinHandlerRegistry& registry);
// Monsters on skill paths (wraps the unit play's position report: registered after it).
void RegisterSkillPathScript(CStandinHandlerRegistry& registry);
// The own skill requests (wraps the position report too: registered after the skill paths).
void RegisterSkillAnswers(CStandinHandlerRegistry& registry);
// The own craft's weapon requests (wraps the position report and the game start).
void RegisterWeaponAnswers(CStandinHandlerRegistry& registry);
// The voice-call signalling relay.
void RegisterVoiceAnswers(CStandinHandlerRegistry& registry);
void RegisterBrigadeAnswers(CStandinHandlerRegistry& registry);
// Chat relays, whisper replies and the entry notice (wraps the IM login and the game
// entry's list request: registered after the logins).
void RegisterChatAnswers(CStandinHandlerRegistry& registry);
// Units held in front of the craft, and the lock-on log (wraps the unit play's position
// report and information answers: registered after them).
void RegisterLockOnPlay(CStandinHandlerRegistry& registry);
// The warp gates' body conditions.
void RegisterGateAnswers(CStandinHandlerRegistry& registry);
// The own craft's roll and its other manoeuvre requests (wraps the position report:
// registered after the plays).
void RegisterManoeuvreAnswers(CStandinHandlerRegistry& registry);
// The NPC shops.
void RegisterShopAnswers(CStandinHandlerRegistry& registry);
// City buildings and quick slots (replaces the landing end's and building list's logging:
// registered after the own craft and the login).
void RegisterCityAnswers(CStandinHandlerRegistry& registry);
// Warps, the warp gate's destinations and the second field server's login (wraps the
// field login: registered after the logins).
void RegisterWarpAnswers(CStandinHandlerRegistry& registry);
// The inventory's position changes, throwing away and item use.
void RegisterInventoryAnswers(CStandinHandlerRegistry& registry);
// The HUD's items in use (wraps the game start: registered after the logins and weapons).
void RegisterHudAnswers(CStandinHandlerRegistry& registry);
// The private shops: the own shop's requests, visited shops and a scripted customer.
void RegisterBazaarAnswers(CStandinHandlerRegistry& registry);
// The scripted level-up (wraps the position report: registered after the plays).
void RegisterLevelUpPlay(CStandinHandlerRegistry& registry);
void RegisterWarehouseAnswers(CStandinHandlerRegistry& registry);
// The cash shop and the bonus stat points (wraps the game start: registered after the login).
void RegisterCashCharacterAnswers(CStandinHandlerRegistry& registry);
// The direct trade with a stand-in pilot.
void RegisterTradeAnswers(CStandinHandlerRegistry& registry);
void RegisterFormationAnswers(CStandinHandlerRegistry& registry);
// The laboratories' pads, enchants and mixes (wraps the landing's end: after the city).
void RegisterLabAnswers(CStandinHandlerRegistry& registry);
// The occupation office, the capital sign boards and the brigade war.
void RegisterOccupationAnswers(CStandinHandlerRegistry& registry);
// The quest requests and the progress of a game start (wraps the game start).
void RegisterMissionAnswers(CStandinHandlerRegistry& registry);
// The facility pads and the goods agency (wraps the landing's end: after the laboratories).
void RegisterFacilityAnswers(CStandinHandlerRegistry& registry);
// The friend and reject lists (wraps the chat module's game-entry answer: after the chat).
void RegisterSocialAnswers(CStandinHandlerRegistry& registry);
// The tutorial's training monsters (wraps the weapon and battle answers' shot reports).
void RegisterTutorialAnswers(CStandinHandlerRegistry& registry);

namespace {

using RegisterFn = void (*)(CStandinHandlerRegistry&);

const RegisterFn kModules[] = {
    RegisterConnectHandlers,
    RegisterPreServerHandlers,
    RegisterInfoAnswers,
    RegisterStoreListHandlers,
    RegisterOwnCraftAnswers,
    RegisterUnitAnswers,
    RegisterItemAnswers,   // after the units: it runs their handler of the own position first
    RegisterBattleAnswers,   // after the items: it runs their handler of the own position first
    RegisterLoginHandlers,   // after the store lists: its game-start answer sends them too
    // The own weapons (after the login: it runs its game-start answer first).
    RegisterWeaponAnswers,
    // Monsters on skill paths.
    RegisterSkillPathScript,
    // The own skill requests.
    RegisterSkillAnswers,
    // Voice-call signalling.
    RegisterVoiceAnswers,
    // Chat.
    RegisterChatAnswers,
    // Units held in front of the craft; the lock-on log.
    RegisterLockOnPlay,
    // The warp gates' body conditions.
    RegisterGateAnswers,
    // The own craft's roll and manoeuvre requests.
    RegisterManoeuvreAnswers,
    // The NPC shops: goods lists, purchases, sales and colours.
    RegisterShopAnswers,
    // City buildings and quick slots.
    RegisterCityAnswers,
    // Warps.
    RegisterWarpAnswers,
    // The inventory's requests.
    RegisterInventoryAnswers,
    RegisterHudAnswers,
    RegisterBazaarAnswers,
    RegisterLevelUpPlay,
    RegisterWarehouseAnswers,   // after the city: it runs their landing answer first
    RegisterCashCharacterAnswers,   // the cash shop and bonus stats (wraps the game start)
    // The trade; the laboratories (after the city: it wraps the landing's end).
    RegisterTradeAnswers, RegisterLabAnswers,
    // The occupation office, the sign boards and the brigade war.
    RegisterOccupationAnswers,
    RegisterMissionAnswers,   // the missions (wraps the game start)
    RegisterFacilityAnswers,
    // Formations with the stand-in's pilots.
    RegisterFormationAnswers,
    // Brigades (wraps the IM login: after the chat's).
    RegisterBrigadeAnswers,
    RegisterSocialAnswers,
    RegisterTutorialAnswers,
};

}  // namespace

void RegisterAllStandinHandlers(CStandinHandlerRegistry& registry)
{
    for (RegisterFn module : kModules)
        module(registry);
}
