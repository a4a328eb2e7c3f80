// CGameApp's server-message handlers: other units, movement, battle objects, battle results,
// game-info answers and world events.
// The scene's unit world takes the messages it knows first (the units, the game-info
// answers); the rest go to the portable handlers.
#include "core/app/GameApp.h"

#include "core/hosts/GameAppHandlerHost.h"
#include "handlers/ServerHandlers.h"
#include "net/MessageTypes.h"

// The unit world gets the message first and its bool decides the rest: true means it was taken, so
// the portable handler is skipped; false passes the same body and length on to Handlers. Exactly
// one fallback call is possible per message, and none after a claim. The battle handlers below,
// down to the shield result, share this shape.
void CGameApp::OnBattleAttackEvasionOk(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_ATTACK_EVASION_OK, body, length))
        Handlers::OnBattleAttackEvasionOk(HandlerHost(), body, length);
}

// The type constant has to be the one that belongs to this handler. The unit world chooses its
// branch from that number, and body is a bare byte pointer, so a constant copied from a neighbour
// would have these bytes read under another message's layout.
void CGameApp::OnBattleAttackExplodeItem(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_ATTACK_EXPLODE_ITEM, body, length))
        Handlers::OnBattleAttackExplodeItem(HandlerHost(), body, length);
}

void CGameApp::OnBattleAttackFindOk(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_ATTACK_FIND_OK, body, length))
        Handlers::OnBattleAttackFindOk(HandlerHost(), body, length);
}

void CGameApp::OnBattleAttackHideItem(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_ATTACK_HIDE_ITEM, body, length))
        Handlers::OnBattleAttackHideItem(HandlerHost(), body, length);
}

void CGameApp::OnBattleAttackHideItemWKind(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_ATTACK_HIDE_ITEM_W_KIND, body, length))
        Handlers::OnBattleAttackHideItemWKind(HandlerHost(), body, length);
}

// Battle types are absent from the unit world's game-info and world-event switches, so its answer
// here is whatever UnitHandlers::Dispatch returns. That call gets a context built anew for this
// message, with the scene's character and monster maps set only while a scene exists.
void CGameApp::OnBattleAttackOk(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_ATTACK_OK, body, length))
        Handlers::OnBattleAttackOk(HandlerHost(), body, length);
}

void CGameApp::OnBattleDeleteDummyOk(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_DELETE_DUMMY_OK, body, length))
        Handlers::OnBattleDeleteDummyOk(HandlerHost(), body, length);
}

void CGameApp::OnBattleDropDummyOk(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_DROP_DUMMY_OK, body, length))
        Handlers::OnBattleDropDummyOk(HandlerHost(), body, length);
}

void CGameApp::OnBattleDropFixerOk(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_DROP_FIXER_OK, body, length))
        Handlers::OnBattleDropFixerOk(HandlerHost(), body, length);
}

void CGameApp::OnBattleDropMineOk(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_DROP_MINE_OK, body, length))
        Handlers::OnBattleDropMineOk(HandlerHost(), body, length);
}

void CGameApp::OnBattleExplodeDummyOk(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_EXPLODE_DUMMY_OK, body, length))
        Handlers::OnBattleExplodeDummyOk(HandlerHost(), body, length);
}

void CGameApp::OnBattleMineAttackFindOk(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_MINE_ATTACK_FIND_OK, body, length))
        Handlers::OnBattleMineAttackFindOk(HandlerHost(), body, length);
}

void CGameApp::OnBattleMineAttackOk(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_MINE_ATTACK_OK, body, length))
        Handlers::OnBattleMineAttackOk(HandlerHost(), body, length);
}

void CGameApp::OnBattlePriBulletReloaded(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_PRI_BULLET_RELOADED, body, length))
        Handlers::OnBattlePriBulletReloaded(HandlerHost(), body, length);
}

void CGameApp::OnBattleSecBulletReloaded(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_SEC_BULLET_RELOADED, body, length))
        Handlers::OnBattleSecBulletReloaded(HandlerHost(), body, length);
}

void CGameApp::OnBattleShowDamage(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_SHOW_DAMAGE, body, length))
        Handlers::OnBattleShowDamage(HandlerHost(), body, length);
}

void CGameApp::OnBattleToggleDecoyOk(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_TOGGLE_DECOY_OK, body, length))
        Handlers::OnBattleToggleDecoyOk(HandlerHost(), body, length);
}

// Last of the handlers with a fallback. From the next one on the bool is dropped, so a message the
// unit world declines has no further effect there.
void CGameApp::OnBattleToggleShieldResult(const uint8_t* body, int length)
{
    if (!HandlerHost().HandleUnitMessage(T_FC_BATTLE_TOGGLE_SHIELD_RESULT, body, length))
        Handlers::OnBattleToggleShieldResult(HandlerHost(), body, length);
}

void CGameApp::OnCharacterDeleteOtherInfo(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_CHARACTER_DELETE_OTHER_INFO, body, length);
}

void CGameApp::OnCharacterGetMonsterInfoOk(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_CHARACTER_GET_MONSTER_INFO_OK, body, length);
}

void CGameApp::OnCharacterGetOtherInfoOk(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_CHARACTER_GET_OTHER_INFO_OK, body, length);
}

void CGameApp::OnCharacterGetOtherParamFactorOk(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_CHARACTER_GET_OTHER_PARAMFACTOR_OK, body, length);
}

void CGameApp::OnCharacterGetOtherRenderInfoOk(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_CHARACTER_GET_OTHER_RENDER_INFO_OK, body, length);
}

void CGameApp::OnCharacterShowEffectOk(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_CHARACTER_SHOW_EFFECT_OK, body, length);
}

// Needs a scene and at least 4 bytes; otherwise the message is consumed without a change. The
// server's seconds are stored together with the GetTickCount value of the same moment, and the two
// form one clock base, so they must be replaced as a pair.
void CGameApp::OnConnectSyncTime(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_CONNECT_SYNC_TIME, body, length);
}

// The first byte becomes the scene's weather. Before that, if the own craft exists, the map's fog
// is applied again, night fog when the scene's isNight is nonzero and day fog otherwise. An empty
// body or an absent scene leaves everything as it was.
void CGameApp::OnEventChangeWeather(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_EVENT_CHANGE_WEATHER, body, length);
}

void CGameApp::OnInfoGetBuildingNpcInfoOk(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_INFO_GET_BUILDINGNPC_INFO_OK, body, length);
    // Runs whatever the unit world returned. It comes second so that the building record has
    // already been put in the info cache, under the application lock, when the city building is
    // updated from the same bytes.
    UpdateCityBuilding(body, length);
}

// The record is cached under the application lock, which the map-loading thread shares. Only if
// the cache returns a stored record is the own craft's item store told to drop its copy of that
// item number.
void CGameApp::OnInfoGetItemInfoOk(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_INFO_GET_ITEM_INFO_OK, body, length);
}

// Storing the record and attaching it to the terrain's waiting objects happen inside one hold of
// the application lock.
void CGameApp::OnInfoGetMapObjectInfoOk(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_INFO_GET_MAPOBJECT_INFO_OK, body, length);
}

// Scene monsters with this number reload their model while the record is being stored, still under
// the lock. The reload rebuilds the pose, so each monster's position is saved before it and
// written back after.
void CGameApp::OnInfoGetMonsterInfoOk(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_INFO_GET_MONSTER_INFO_OK, body, length);
}

void CGameApp::OnInfoGetRareItemInfoOk(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_INFO_GET_RARE_ITEM_INFO_OK, body, length);
}

// Unlike the full item answer, this one is stored without taking the application lock. The item
// number is read from the first four bytes, so the item store's copy is invalidated even when the
// cache returns no record: a body starting with number 7 still invalidates item 7.
void CGameApp::OnInfoGetSimpleItemInfoOk(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_INFO_GET_SIMPLE_ITEM_INFO_OK, body, length);
}

void CGameApp::OnItemReloadItemInfo(const uint8_t*, int)
{
    // The payload is deliberately not forwarded: the unit world reacts to the type alone, by
    // making the info cache forget its answers, and reads no bytes.
    HandlerHost().HandleUnitMessage(T_FC_ITEM_RELOAD_ITEM_INFO, nullptr, 0);
}

void CGameApp::OnItemUpdateItemPos(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_ITEM_UPDATE_ITEM_POS, body, length);
}

void CGameApp::OnMonsterChangeBodyCondition(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_MONSTER_CHANGE_BODYCONDITION, body, length);
}

void CGameApp::OnMonsterChangeHp(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_MONSTER_CHANGE_HP, body, length);
}

void CGameApp::OnMonsterCreated(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_MONSTER_CREATED, body, length);
}

void CGameApp::OnMonsterHide(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_MONSTER_HIDE, body, length);
}

void CGameApp::OnMonsterMoveOk(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_MONSTER_MOVE_OK, body, length);
}

void CGameApp::OnMonsterShow(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_MONSTER_SHOW, body, length);
}

void CGameApp::OnMonsterSkillEndSkill(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_MONSTER_SKILL_END_SKILL, body, length);
}

void CGameApp::OnMonsterSkillUseSkill(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_MONSTER_SKILL_USE_SKILL, body, length);
}

void CGameApp::OnMoveLockOnOk(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_MOVE_LOCKON_OK, body, length);
}

// Handled through the unit context, which carries the own craft's map and channel index and
// pointers to its pending-request fields. These are filled in only while the own craft exists.
void CGameApp::OnMoveOk(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_MOVE_OK, body, length);
}

void CGameApp::OnMoveRollingOk(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_MOVE_ROLLING_OK, body, length);
}

void CGameApp::OnMoveUnlockOnOk(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_MOVE_UNLOCKON_OK, body, length);
}

// Takes at least 24 bytes, since the last field read starts at offset 20 and is 4 long. The object
// number at 0 and three signed 16-bit coordinates at 4, 6 and 8 find the map object; the two
// condition halves come from 16 and 20. If no object matches, the message is still consumed, with
// neither sound nor condition change.
void CGameApp::OnObjectChangeBodyConditionOk(const uint8_t* body, int length)
{
    HandlerHost().HandleUnitMessage(T_FC_OBJECT_CHANGE_BODYCONDITION_OK, body, length);
}
