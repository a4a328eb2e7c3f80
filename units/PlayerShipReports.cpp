// The small fixed-layout messages the craft sends about itself.
#include "core/app/FrameRequests.h"
#include "gamedata/AttackCountdown.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"

#include <cstring>

namespace {

// Writes the low byte first. Going through the unsigned type fixes the bytes of negative values:
// -2 is 0xFFFE and goes out as FE FF.
void Put16(uint8_t* at, int16_t value)
{
    const uint16_t bits = static_cast<uint16_t>(value);
    at[0] = static_cast<uint8_t>(bits & 0xFF);
    at[1] = static_cast<uint8_t>(bits >> 8);
}

// Fills six bytes, two per axis, so the buffer needs that much room from at onwards.
void PutPosition(uint8_t* at, const Vec3& position)
{
    for (int i = 0; i < 3; ++i)
        Put16(at + 2 * i, TruncateToWire16(position[i]));
}

}  // namespace

void SendChangeBodyCondition(IOwnCraftHost* host, uint16_t clientIndex, uint32_t low, uint32_t high)
{
    if (host == nullptr)
        return;
    uint8_t body[16] = {};
    body[0] = static_cast<uint8_t>(clientIndex & 0xFF);
    body[1] = static_cast<uint8_t>(clientIndex >> 8);
    // Bytes 2 to 7 stay zero. low holds condition bits 0 to 31 and high the bits from 32 up, so
    // bit 42 travels as 0x400 in high.
    std::memcpy(body + 8, &low, 4);
    std::memcpy(body + 12, &high, 4);
    host->WriteFieldMessage(T_FC_CHARACTER_CHANGE_BODYCONDITION, body, sizeof body);
}

void CPlayerShip::SendBodyConditionReport(uint32_t low, uint32_t high)
{
    SendChangeBodyCondition(host, clientIndex, low, high);
}

// Another player is told that the lock on him ends, except in a war, where every craft is
// a target anyway; a monster is not told.
void CPlayerShip::ReleaseLockOn()
{
    if (lockOnTarget == nullptr)
        return;
    if (host != nullptr) {
        const int character = host->CharacterIndexOf(lockOnTarget);
        const bool war = attackCountdown != nullptr && attackCountdown->war != 0;
        // A negative index means that the target is not a player's character.
        if (character >= 0 && !war) {
            uint8_t body[4];
            // The own index goes first, then the index of the player who is released.
            Put16(body, static_cast<int16_t>(clientIndex));
            Put16(body + 2, static_cast<int16_t>(character));
            host->WriteFieldMessage(T_FC_MOVE_UNLOCKON, body, sizeof body);
        }
        host->AddSystemMessage("Lock on released", 0x00FF00, 0);
    }
    // Cleared last, because the index lookup above still needs the target; it is dropped without a
    // host as well.
    lockOnTarget = nullptr;
}

// Builds the two type bytes and the body in one buffer, and the length passed on counts both. Some
// cases also change the craft's own state and sounds, so without a host airborne stays as it was.
// A type not listed sends nothing.
void CPlayerShip::SendMoveMessage(uint16_t type, int parameterA, int)
{
    if (host == nullptr)
        return;
    uint8_t packet[2 + 8] = {};
    packet[0] = static_cast<uint8_t>(type & 0xFF);
    packet[1] = static_cast<uint8_t>(type >> 8);
    uint8_t* body = packet + 2;
    const Vec3 at = Pos();
    switch (type) {
    case T_FC_MOVE_LANDING:
        Put16(body, static_cast<int16_t>(clientIndex));
        PutPosition(body + 2, position);
        host->WriteFieldPacket(packet, 2 + 8);
        break;
    case T_FC_MOVE_LANDING_DONE:
        // This body carries the position without the client index, hence six bytes instead of
        // eight.
        PutPosition(body, position);
        host->WriteFieldPacket(packet, 2 + 6);
        airborne = 0;
        // With 0x4 set here, StepLanded finds the landed condition already shown and does not
        // start it again.
        ShowThrottleBits(0x4);
        host->RaiseMoveSendCountdown(5.0f);
        // Ends the landing sound that OnLandingOk started.
        host->StopSound(67);
        host->PlaySound(96, &at);
        break;
    case T_FC_MOVE_TAKEOFF:
        gridStepActive = 0;
        Put16(body, static_cast<int16_t>(clientIndex));
        PutPosition(body + 2, position);
        host->WriteFieldPacket(packet, 2 + 8);
        airborne = 1;
        host->PlaySound(34, &at);
        break;
    case T_FC_CHARACTER_APPLY_COLLISION_DAMAGE: {
        // Sends the net speed, with the climb's loss or the dive's gain included; body bytes 0, 1
        // and 5 stay zero.
        Put16(body + 2, TruncateToWire16(speed - gravitySpeed));
        body[4] = static_cast<uint8_t>(parameterA);
        host->WriteFieldPacket(packet, 2 + 6);
        break;
    }
    case T_IC_PARTY_CANCEL_FLIGHT_POSITION:
        std::memcpy(body, &character.characterUniqueNumber, 4);
        host->WriteImPacket(packet, 2 + 4);
        break;
    default:
        break;
    }
}

// Each of the three bits is switched on or off, so 0xE000 sets them all and 0 clears them all.
// UpdateDamageLevel writes the same bits, but just when the level changes.
void CPlayerShip::SyncAppConditionBits(uint32_t bits)
{
    if (host == nullptr)
        return;
    for (uint32_t bit : {0x2000u, 0x4000u, 0x8000u})
        host->ChangeBodyCondition(bit, 0, (bits & bit) != 0);
}
