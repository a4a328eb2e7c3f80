#pragma once
// What the own craft needs from the rest of the client, kept narrow so that the craft's
// rules build natively: the two sockets, the worn items, the application's body-condition
// bookkeeping, the status bar, system messages and sounds. The application binds it to
// its components; tests and the flight trace tool bind it to recorders. Every operation
// has a do-nothing default, so a host may bind only what it has.
#include "handlers/CharacterRecords.h"
#include "units/VectorMath.h"

#include <cstddef>
#include <cstdint>

struct ItemInfo;

class IOwnCraftHost {
public:
    virtual ~IOwnCraftHost() = default;

    // The field socket's message write: the type, then the body.
    virtual void WriteFieldMessage(uint16_t type, const void* body, size_t length) {}
    // Raw packet writes: the bytes already start with the type.
    virtual void WriteFieldPacket(const void* bytes, size_t length) {}
    virtual void WriteImPacket(const void* bytes, size_t length) {}

    // The effective record of the item worn at an equipment position (0-8), null when
    // the position is empty or the record is not known yet.
    virtual const ItemInfo* EquippedItem(int position) { return nullptr; }
    // The item number at a position, 0 when empty; the armour's colour word.
    virtual uint32_t EquippedItemNumber(int position) { return 0; }
    virtual uint32_t ArmourColourWord() { return 0; }

    // Sets or clears application body-condition bits; reports only a real change.
    virtual void ChangeBodyCondition(uint32_t low, uint32_t high, bool on) {}
    virtual void SetUnitStatusIcon(int icon, bool on) {}
    virtual void PlaySound(int number, const Vec3* at) {}
    virtual void StopSound(int number) {}
    virtual void AddSystemMessage(const char* text, uint32_t colour, int lineKind) {}

    virtual bool CharacterMode() { return false; }
    // The skill manager's engine-skill flag (a reverse-thrust skill runs).
    virtual bool EngineSkillOn() { return false; }

    virtual void SetBoosterGauge(float remaining, float capacity) {}
    virtual void SetSpeedGauge(float speed, float minimum, float boostBase) {}
    virtual void SetSelectSlotSummary(const CharacterSummary& summary) {}

    // The move-send countdown of the application: raised to at least `seconds`.
    virtual void RaiseMoveSendCountdown(float seconds) {}
};
