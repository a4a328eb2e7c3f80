#pragma once
// Handlers of the messages about other units: characters and monsters appear, move,
// change, lock on, roll and leave. Each decodes its body through the checked reader and
// acts on the scene's unit maps; a body too short for its fixed part does nothing.
// Portable: the application hands in the maps and its state, the units reach the rest
// through CUnitObject::world.
#include "units/OtherUnitReports.h"

#include <cstdint>

struct UnitHandlerContext {
    UnitMaps maps;
    int gameState = 0;              // 7 and 8 field, 9 city base
    bool hasOwnCraft = false;
    uint16_t ownMapIndex = 0;
    uint16_t ownChannelIndex = 0;
    CNodeBase* effectRoot = nullptr;   // holder of the effects shown on units
    CObject3D* ownUnit = nullptr;      // what effects shown on the own character ride on
};

namespace UnitHandlers
{
// Other units and movement.
void OnCharacterGetOtherInfoOk(UnitHandlerContext& c, const uint8_t* body, int length);
void OnCharacterGetMonsterInfoOk(UnitHandlerContext& c, const uint8_t* body, int length);
void OnCharacterGetOtherParamFactorOk(UnitHandlerContext& c, const uint8_t* body, int length);
void OnMoveOk(UnitHandlerContext& c, const uint8_t* body, int length);
void OnMonsterMoveOk(UnitHandlerContext& c, const uint8_t* body, int length);
void OnMoveLockOnOk(UnitHandlerContext& c, const uint8_t* body, int length);
void OnMoveUnlockOnOk(UnitHandlerContext& c, const uint8_t* body, int length);
void OnMoveRollingOk(UnitHandlerContext& c, const uint8_t* body, int length);
// Monsters and characters that change or leave.
void OnMonsterCreated(UnitHandlerContext& c, const uint8_t* body, int length);
void OnMonsterHide(UnitHandlerContext& c, const uint8_t* body, int length);
void OnMonsterShow(UnitHandlerContext& c, const uint8_t* body, int length);
void OnMonsterChangeHp(UnitHandlerContext& c, const uint8_t* body, int length);
void OnMonsterChangeBodyCondition(UnitHandlerContext& c, const uint8_t* body, int length);
void OnMonsterSkillUseSkill(UnitHandlerContext& c, const uint8_t* body, int length);
void OnMonsterSkillEndSkill(UnitHandlerContext& c, const uint8_t* body, int length);
void OnCharacterDeleteOtherInfo(UnitHandlerContext& c, const uint8_t* body, int length);
void OnCharacterGetOtherRenderInfoOk(UnitHandlerContext& c, const uint8_t* body, int length);
void OnItemUpdateItemPos(UnitHandlerContext& c, const uint8_t* body, int length);
void OnCharacterShowEffectOk(UnitHandlerContext& c, const uint8_t* body, int length);
// The body condition of another unit (character or monster) from the own-status routing.
void OnOtherBodyCondition(UnitHandlerContext& c, uint16_t index, uint32_t low, uint32_t high);

// Runs the handler of a message type; false when the type is not one of these.
bool Dispatch(UnitHandlerContext& c, uint16_t type, const uint8_t* body, int length);
}  // namespace UnitHandlers
