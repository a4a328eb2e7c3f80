/*
 * Keeps one other player's unit in step with the server: messages change its stored info, motion
 * and state, and Tick turns these into a pose, a world matrix, fire points, shadows and a grid
 * cell. A unit is either a craft, run by TickFlight, or an avatar on foot, run by
 * TickCharacterMode. The pose is held twice, in the unit and in its motion record, and the two
 * Sync methods copy one to the other around each step. Equipment is rebuilt from the item numbers
 * in info.render, so changes are written there before mounts are made. InitFromInfo follows
 * construction and loads the models, mounts and enemy flags.
 */
#include "units/OtherCharacter.h"

#include "units/ProjectileEffect.h"

#include "core/services/GameRules.h"
#include "core/services/ParamFactor.h"
#include "gamedata/AttackCountdown.h"
#include "gamedata/InfoRecords.h"
#include "net/MessageTypes.h"
#include "world/EffectObject.h"
#include "world/SkillEffectList.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const float kPi = 3.14159265f;
const char kTargetCancelled[] = "2type target cancelled";
const uint32_t kTargetCancelledColour = 0xFFB4FF;

// Reads the shared world pointer afresh at each call. It can be null, so code here tests it or
// relies on a caller that did.
IUnitWorld* World() { return CUnitObject::world; }

// Gives 0 for an empty slot, a missing world or an unknown item, so callers can pass a render
// entry without checking it first.
uint32_t ItemModel(uint32_t itemNumber)
{
    if (itemNumber == 0 || World() == nullptr)
        return 0;
    const ItemInfo* item = World()->FindItem(itemNumber);
    return item != nullptr ? item->modelNumber : 0;
}

const ItemInfo* FindItem(uint32_t itemNumber)
{
    if (itemNumber == 0 || World() == nullptr)
        return nullptr;
    return World()->FindItem(itemNumber);
}

// Height is left out on purpose: a unit high above the own craft but close on the map counts as
// near.
float HorizontalDistance(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace

// Wire vectors hold whole numbers, so a direction arrives scaled. The constructor normalises it:
// (0, 0, 1000) becomes (0, 0, 1).
Vec3 WireVector(const int16_t (&v)[3])
{
    return Vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

COtherCharacter::COtherCharacter()
{
    objectType = 2;
    unitType = 2;
    radius = 15.0f;
    direction = Vec3(0.0f, 0.0f, 1.0f);
    // The callback captures nothing and looks the world up when it fires, so it stays valid if the
    // world pointer changes or is cleared after construction.
    attackCountdown.reset(new CAttackCountdown([](const char* text, uint32_t colour, int) {
        if (World() != nullptr)
            World()->AddMessage(text, colour);
    }));
}

// Delegates to the default constructor first, so the countdown and default fields exist before the
// info record overrides some of them. The starting body condition is not applied here but handed
// back through bodyOut, which may be null.
COtherCharacter::COtherCharacter(const OtherCharacterInfo& source, BodyConditionMask* bodyOut) : COtherCharacter()
{
    info = source;
    clientIndex = info.clientIndex;
    unitType = (info.flags & 1) ? 0 : 2;
    guildNumber = info.brigadeNumber;
    position = WireVector(info.position);
    movePoint = position;
    direction = Vec3Normalize(WireVector(info.forward), Vec3(0.0f, 0.0f, 1.0f));
    up = Vec3Normalize(WireVector(info.up), Vec3(0.0f, 1.0f, 0.0f));
    // Current, reported and target values all start from the same pose, so the unit has nothing to
    // turn or move towards until the first move report arrives.
    motion.position = position;
    motion.reportedPosition = position;
    motion.forward = motion.reportedForward = motion.forwardTarget = direction;
    motion.up = motion.reportedUp = motion.upTarget = up;
    motion.moveTimer = 2.0f;
    // The same clamp as the tick's: a unit outside the map files under an edge cell.
    cellX = UnitGridCell(position.x, World() != nullptr ? World()->GridCellsX() : 0);
    cellZ = UnitGridCell(position.z, World() != nullptr ? World()->GridCellsZ() : 0);
    BodyConditionMask body = MakeMask(info.bodyLow, info.bodyHigh);
    // A unit first seen with bit 0x8 set skips the fall of state 2 and starts in state 3, with a
    // fixed mask in place of the one received.
    if (info.bodyLow & 0x8) {
        state = 3;
        body = MakeMask(0xE008, 0);
    }
    if (bodyOut != nullptr)
        *bodyOut = body;
    // An avatar stands upright whatever up vector was sent, so this must come after the motion
    // fields have been filled from info.
    if (info.characterMode) {
        up = motion.up = motion.reportedUp = motion.upTarget = Vec3(0.0f, 1.0f, 0.0f);
        characterMode = 1;
    }
}

COtherCharacter::~COtherCharacter()
{
    // The own formation's record of this character forgets the unit.
    if (formationLink != 0 && World() != nullptr)
        World()->FormationMemberGone(info.characterNumber);
    // The title balloon is not a child node, so it has to be released here by hand.
    FreeTitleBalloon();
    EndDeathTarget();
    delete avatarSet;
    avatarSet = nullptr;
    RemoveAllMounts();
}

// Used before a motion step, so that changes made straight to the unit's pose are not lost when
// the result is copied back by SyncPoseFromMotion.
void COtherCharacter::SyncMotionFromPose()
{
    motion.position = position;
    motion.forward = direction;
    motion.up = up;
}

void COtherCharacter::SyncPoseFromMotion()
{
    position = motion.position;
    direction = motion.forward;
    up = motion.up;
}

// The name over the unit: white, green for a plain unit.
void COtherCharacter::MakeNameTag()
{
    if (nameTag != nullptr || World() == nullptr)
        return;
    // One byte more than the field and zero-filled: a name that uses every byte of info.name still
    // ends in a terminator.
    char name[sizeof info.name + 1] = {};
    std::memcpy(name, info.name, sizeof info.name);
    nameTag = World()->MakeTextBalloon(this, name, (info.flags & 1) ? 0x00FF00u : 0xFFFFFFu, 9, 256, 32, 0, 0, 0);
    if (nameTag != nullptr)
        AddChild(nameTag);
}

int32_t COtherCharacter::InitDeviceObjects()
{
    // The balloon is made without a parent and not added as a child, so this and the three device
    // methods below pass each call on to it themselves.
    if (titleBalloon != nullptr)
        titleBalloon->InitDeviceObjects();
    return CUnitObject::InitDeviceObjects();
}

int32_t COtherCharacter::RestoreDeviceObjects()
{
    if (titleBalloon != nullptr)
        titleBalloon->RestoreDeviceObjects();
    const int32_t result = CUnitObject::RestoreDeviceObjects();
    // The mounts given up with the lost device come back from the kept render block;
    // nothing else would rebuild them before the next equipment message.
    if (mountsLost && alive)
        BuildEquipment(false);   // the model stays: only the mounts went
    // Cleared even when nothing was rebuilt, so the flag describes only the latest device loss.
    mountsLost = 0;
    return result;
}

int32_t COtherCharacter::InvalidateDeviceObjects()
{
    if (titleBalloon != nullptr)
        titleBalloon->InvalidateDeviceObjects();
    // The flag is kept once set: a second invalidation before a restore finds equipmentBuilt
    // already 0 and would otherwise forget that mounts must come back. It has to be read before
    // equipmentBuilt is cleared below.
    mountsLost = (mountsLost || equipmentBuilt) ? 1 : 0;
    RemoveAllMounts();
    equipmentBuilt = 0;
    return CUnitObject::InvalidateDeviceObjects();
}

int32_t COtherCharacter::DeleteDeviceObjects()
{
    if (titleBalloon != nullptr)
        titleBalloon->DeleteDeviceObjects();
    return CUnitObject::DeleteDeviceObjects();
}

void COtherCharacter::FreeTitleBalloon()
{
    if (titleBalloon == nullptr)
        return;
    // Device resources are released in two steps before the object is deleted, in the reverse
    // order of InitDeviceObjects and RestoreDeviceObjects.
    titleBalloon->InvalidateDeviceObjects();
    titleBalloon->DeleteDeviceObjects();
    delete titleBalloon;
    titleBalloon = nullptr;
}

// Marks the effect dead and drops the pointer without deleting the effect. The message appears
// only if there was an effect, so TickFlight can call this every frame in states 2 and 3 without
// repeating it.
void COtherCharacter::EndDeathTarget()
{
    if (deathTargetEffect == nullptr)
        return;
    deathTargetEffect->alive = 0;
    deathTargetEffect = nullptr;
    if (World() != nullptr)
        World()->AddMessage(kTargetCancelled, kTargetCancelledColour);
}

void COtherCharacter::UpdateWorldMatrix(float rollRadians)
{
    // The roll tilts a copy of the up vector. The stored one stays level, so the angle is applied
    // anew each frame and does not add up.
    Vec3 matrixUp = up;
    if (rollRadians != 0.0f)
        matrixUp = Vec3TransformNormal(up, MatRotationAxis(direction, rollRadians));
    worldMatrix = MatObjectWorld(position, direction, matrixUp);
    side = Vec3(worldMatrix.m[0][0], worldMatrix.m[0][1], worldMatrix.m[0][2]);
}

// The world is told only when the cell changes, and the new indices are stored before the call.
void COtherCharacter::UpdateCell()
{
    const int x = UnitGridCell(position.x, World() != nullptr ? World()->GridCellsX() : 0);
    const int z = UnitGridCell(position.z, World() != nullptr ? World()->GridCellsZ() : 0);
    if (x == cellX && z == cellZ)
        return;
    cellX = x;
    cellZ = z;
    if (World() != nullptr)
        World()->MoveUnitToCell(this);
}

// Where this unit's shots start: the weapons' muzzle points of the model through the world
// matrix, each with its mirror image for the second barrel or launcher.
void COtherCharacter::UpdateFirePoints()
{
    auto mirror = [](const Vec3& p) { return Vec3(-p.x, p.y, p.z); };
    auto point = [](const float (&f)[3]) { return Vec3(f[0], f[1], f[2]); };
    // Units with one of these kind bits have a turning weapon. The distance between its two muzzle
    // points is the barrel length, laid along weaponAim: points (2, 1, 0) and (2, 1, 6) put the
    // muzzle 6 units from auxPoint. This uses worldMatrix, so UpdateWorldMatrix must have run
    // first.
    if (info.unitKind & 0x0F00) {
        const Vec3 p = point(primaryAttack.secondMuzzle);
        const float reach = Vec3Length(p - point(primaryAttack.muzzle));
        const Vec3 aim = Vec3Normalize(weaponAim, direction) * reach;
        auxPoint = Vec3TransformCoord(p, worldMatrix);
        primaryMuzzle = auxPoint + aim;
        primaryLauncher = Vec3TransformCoord(mirror(p), worldMatrix) + aim;
    } else {
        // Without a turning weapon, shots start 5 units ahead of the model's muzzle point along
        // the flight direction.
        const Vec3 q = point(primaryAttack.muzzle);
        primaryMuzzle = Vec3TransformCoord(q, worldMatrix) + direction * 5.0f;
        primaryLauncher = Vec3TransformCoord(mirror(q), worldMatrix) + direction * 5.0f;
    }
    const Vec3 s = point(secondaryAttack.muzzle);
    secondaryMuzzle = Vec3TransformCoord(s, worldMatrix);
    secondaryLauncher = Vec3TransformCoord(mirror(s), worldMatrix);
}

// Chooses the movement branch in TickFlight. Units with a 0x0F00 kind bit travel in every state;
// the others leave this branch in states such as 3 and 5, where they glide to the reported
// position instead.
bool COtherCharacter::IsTravelling() const
{
    return state == 0 || state == 2 || state == 4 || (info.unitKind & 0x0F00) != 0;
}

void COtherCharacter::ReloadArmourModel()
{
    ChangeModel(ItemModel(info.render[kRenderArmour]), info.unitKind, info.bodyLow, info.bodyHigh, 0);
    if (effectSet != nullptr)
        effectSet->RemoveEffectsByName(1);
}

// The order matters: the matrix is built before LoadAvatarModel copies it, variant is chosen
// before the armour model loads, and the enemy flags are set before ApplyInvisibility reads them
// to tell friend from foe.
void COtherCharacter::InitFromInfo()
{
    MakeNameTag();
    UpdateWorldMatrix(0.0f);
    const float near = World() != nullptr ? World()->NearModelDistance() : 0.0f;
    const float toCamera = World() != nullptr ? Vec3Length(position - World()->CameraPosition()) : 0.0f;
    nearFlag = toCamera < near ? 1 : 0;
    variant = nearFlag ? 2 : 0;
    ReloadArmourModel();
    LoadAvatarModel(info.avatarKind);
    lastAvatarPosition = position;
    RestoreDeviceObjects();
    if (IUnitWorld* w = World()) {
        // Flags 2 and 4 need both the own side's flag and a match with this character or its
        // brigade. Flag 8 depends on influence alone.
        const uint32_t own = w->OwnEnemyFlags();
        if ((own & 2) && w->IsFightOpponent(info.characterNumber))
            SetEnemyFlag(2, 1);
        if ((own & 4) && w->IsBrigadeWarOpponent(info.brigadeNumber))
            SetEnemyFlag(4, 1);
        if (!InfluenceMatches(w->OwnInfluence(), info.influence, 1))
            SetEnemyFlag(8, 1);
        // The client index goes out low byte first: 0x0123 is sent as 23 01 02 00. The reply's
        // factors are read by SetParamFactors.
        const uint8_t request[4] = {static_cast<uint8_t>(clientIndex & 0xFF), static_cast<uint8_t>(clientIndex >> 8), 2,
                                    0};
        World()->SendField(T_FC_CHARACTER_GET_OTHER_PARAMFACTOR, request, 4);
    }
    bazaarKind = 0;
    std::memset(bazaarTitle, 0, sizeof bazaarTitle);
    RefreshEquipment();
    if (cloaked)
        ApplyInvisibility();
}

// The number is remembered before loading, so a model that fails to load is not tried again until
// another number is asked for. avatarSet then stays null, and TickCharacterMode skips the avatar's
// pose and animation.
void COtherCharacter::LoadAvatarModel(uint8_t avatarKind)
{
    const uint32_t number = GetUnitModelNumber(0, 0, avatarKind, 1);
    if (static_cast<int32_t>(number) == avatarModelNumber)
        return;
    avatarModelNumber = static_cast<int32_t>(number);
    delete avatarSet;
    avatarSet = new CBodyConditionEffectSet;
    char name[16];
    // The name is the number padded to eight digits, so 1234 gives 00001234. Sixteen bytes hold
    // even the longest 32-bit value.
    std::snprintf(name, sizeof name, "%08u", number);
    if (!avatarSet->Load(name)) {
        delete avatarSet;
        avatarSet = nullptr;
        return;
    }
    avatarSet->SetWorldMatrix(worldMatrix);
    avatarSet->animationMask = MakeMask(0, 0x70000);
    avatarSet->ResetBodyCondition(avatarStartMask);
}

void COtherCharacter::BuildWeaponMount(int kind, uint32_t itemNumber)
{
    const ItemInfo* item = FindItem(itemNumber);
    // The old mounts go first: creating never ends what a slot held.
    AttackSlot* slot = kind == kMountPrimary ? &primaryAttack : &secondaryAttack;
    RemoveMount(kind);
    if (kind == kMountSecondary)
        RemoveMount(kMountSecondaryExtra);
    // Wiping the slot also clears its shot count, so multiLeft is worked out again from the item
    // and the current factors before the weapon is mounted.
    std::memset(slot, 0, sizeof *slot);
    if (item != nullptr)
        slot->multiLeft = MultiShotCountOf(*item, paramFactor);
    if (kind == kMountPrimary)
        MountPrimaryWeapon(item);
    else
        MountSecondaryWeapon(item);
}

// The old mount goes even when the new item is 0 or unknown, so passing 0 empties the place.
void COtherCharacter::BuildAccessory(int kind, uint32_t itemNumber)
{
    RemoveMount(kind);
    const ItemInfo* item = FindItem(itemNumber);
    if (item != nullptr)
        CreateMountEffects(kind, static_cast<int32_t>(item->modelNumber), characterMode);
}

void COtherCharacter::RefreshEquipment() { BuildEquipment(true); }

// On foot only the three accessories are built; weapons, engine, radar and armour belong to the
// craft. RestoreDeviceObjects passes false because its model survives and only the mounts are
// missing.
void COtherCharacter::BuildEquipment(bool reloadArmour)
{
    if (!characterMode) {
        BuildWeaponMount(kMountPrimary, info.render[kRenderPrimary]);
        BuildWeaponMount(kMountSecondary, info.render[kRenderSecondary]);
        RemoveMount(kMountEngine);
        if (const ItemInfo* engine = FindItem(info.render[kRenderEngine]))
            CreateMountEffects(kMountEngine, static_cast<int32_t>(engine->modelNumber), 0);
        RemoveMount(kMountRadar);
        // Radar models are numbered 500000 above the item's own model number: 1200 becomes 501200.
        if (const ItemInfo* radar = FindItem(info.render[kRenderRadar]))
            CreateMountEffects(kMountRadar, static_cast<int32_t>(radar->modelNumber) + 500000, 0);
        // An armour number with no item record leaves the current model in place.
        if (reloadArmour && FindItem(info.render[kRenderArmour]) != nullptr)
            ReloadArmourModel();
    }
    BuildAccessory(kMountAccessory9, info.render[kRenderPos3]);
    BuildAccessory(kMountAccessory8, info.render[kRenderPos8]);
    BuildAccessory(kMountAccessory6, info.render[kRenderPos7]);
    // Set even if no item was found, which stops TickFlight from asking for the equipment again
    // each second.
    equipmentBuilt = 1;
}

// Each case stores the number in info.render before touching the mount, so a later full rebuild,
// after a lost device or a change of mode, gives the same equipment.
void COtherCharacter::ChangeEquipment(int position, uint32_t itemNumber, uint32_t value)
{
    switch (position) {
    case 0:
        info.render[kRenderRadar] = itemNumber;
        RemoveMount(kMountRadar);
        if (const ItemInfo* radar = FindItem(itemNumber))
            CreateMountEffects(kMountRadar, static_cast<int32_t>(radar->modelNumber) + 500000, 0);
        break;
    case 2:
        info.render[kRenderPrimary] = itemNumber;
        BuildWeaponMount(kMountPrimary, itemNumber);
        break;
    case 3:
        info.render[kRenderPos3] = itemNumber;
        BuildAccessory(kMountAccessory9, itemNumber);
        break;
    case 4:
        info.render[kRenderSecondary] = itemNumber;
        BuildWeaponMount(kMountSecondary, itemNumber);
        break;
    case 5:
        info.render[kRenderArmour] = itemNumber;
        info.render[kRenderArmourColour] = value;
        modelNumber = 0;   // reload even when the number stays
        ReloadArmourModel();
        break;
    case 6:
        info.render[kRenderEngine] = itemNumber;
        RemoveMount(kMountEngine);
        if (const ItemInfo* engine = FindItem(itemNumber))
            CreateMountEffects(kMountEngine, static_cast<int32_t>(engine->modelNumber), 0);
        break;
    case 7:
        info.render[kRenderPos7] = itemNumber;
        BuildAccessory(kMountAccessory6, itemNumber);
        break;
    case 8:
        info.render[kRenderPos8] = itemNumber;
        BuildAccessory(kMountAccessory8, itemNumber);
        break;
    default:   // 1 and unknown positions carry no mount
        break;
    }
}

// The message has 12 leading bytes, with the pair count at offset 8, then 8 bytes per pair: the
// parameter code in the first byte and a float in the last four. Returns false and keeps the old
// factors if the body is too short.
bool COtherCharacter::SetParamFactors(const uint8_t* body, int length)
{
    if (body == nullptr || length < 12)
        return false;
    uint32_t count = 0;
    std::memcpy(&count, body + 8, sizeof count);
    // Worked out in 64 bits so that a huge count cannot wrap round and pass: 0x20000000 pairs
    // times 8 would be 0 in 32 bits. Three pairs need 36 bytes.
    if (static_cast<uint64_t>(count) * 8u + 12u > static_cast<uint64_t>(length))
        return false;
    ParamFactor::Clear(paramFactor);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* pair = body + 12 + 8 * i;
        float value = 0.0f;
        std::memcpy(&value, pair + 4, sizeof value);
        AddDesiredParameter(paramFactor, pair[0], value);
    }
    // Shot counts depend on the factors just replaced. BuildWeaponMount computes them too, so the
    // factors and the equipment may arrive in either order.
    if (const ItemInfo* primary = FindItem(info.render[kRenderPrimary]))
        primaryAttack.multiLeft = MultiShotCountOf(*primary, paramFactor);
    if (const ItemInfo* secondary = FindItem(info.render[kRenderSecondary]))
        secondaryAttack.multiLeft = MultiShotCountOf(*secondary, paramFactor);
    return true;
}

// The item passed in is ignored. The slot's own weapon number decides, and a slot whose weapon has
// no item record starts nothing.
void COtherCharacter::StartAttack(AttackSlot* slot, int start, const ItemInfo*)
{
    if (slot == nullptr)
        return;
    const ItemInfo* item = FindItem(slot->weaponItemNumber);
    if (item != nullptr)
        CUnitObject::StartAttack(slot, start, item);
}

void COtherCharacter::ClearBazaarTitle()
{
    bazaarKind = 0;
    std::memset(bazaarTitle, 0, sizeof bazaarTitle);
    bazaarColour = 0;
    FreeTitleBalloon();
}

void COtherCharacter::SetBazaarTitle(uint8_t kind, const char* text, int textLength)
{
    bazaarKind = kind;
    uint32_t colour = 0;
    // If the text cannot be formatted, the new kind is kept while the colour and the balloon
    // already shown stay as they were.
    if (!FormatBazaarTitle(kind, text, textLength, bazaarTitle, &colour))
        return;
    bazaarColour = colour;
    // The old balloon must go before the pointer is overwritten, as nothing else holds it.
    FreeTitleBalloon();
    if (World() != nullptr)
        titleBalloon = World()->MakeTextBalloon(nullptr, bazaarTitle, colour, 11, 500, 32, 240, 1, 1);
}

void COtherCharacter::ApplyMove(const MoveInfo& move)
{
    labelEnabled = 1;
    // The two modes carry different mounts, so a switch rebuilds them. Back in the craft the unit
    // starts in state 0; info.characterMode is kept equal to the live field.
    if (move.characterMode != characterMode) {
        characterMode = move.characterMode;
        info.characterMode = move.characterMode;
        if (!characterMode)
            state = 0;
        RefreshEquipment();
    }
    const Vec3 reported = WireVector(move.position);
    if (World() != nullptr) {
        const int own = World()->OwnState();
        if (own == 3 || own == 5 || own == 8) {
            const Vec3 ownPosition = World()->OwnPosition();
            // Asks only when this report brings the unit inside 400 units of the own craft: a step
            // from 420 to 390 does, one from 390 to 380 does not. It needs the old position, so it
            // stands before the pose is updated.
            if (Vec3Length(position - ownPosition) > 400.0f && Vec3Length(reported - ownPosition) < 400.0f)
                World()->QueueRequest(kRequestMoveTarget, clientIndex);
        }
    }
    SyncMotionFromPose();
    motion.ApplyReport(reported, WireVector(move.forward), WireVector(move.up));
    SyncPoseFromMotion();
    movePoint = motion.reportedPosition;
}

// The formation manager places a flying member at its slot of the leader's formation each
// frame. Its own move reports are not taken meanwhile, so the motion keeps nothing of them:
// the reported pose and both pairs of turn vectors are the slot's, the velocities zero,
// and the move clock restarts so that the silent unit is not asked about or removed.
void COtherCharacter::PlaceInFormationSlot(const Vec3& at, const Vec3& forward, const Vec3& upVector,
                                           float interpolationTime)
{
    motion.position = motion.reportedPosition = motion.extrapolationPoint = at;
    motion.forward = motion.reportedForward = motion.forwardTarget = forward;
    motion.up = motion.reportedUp = motion.upTarget = upVector;
    motion.moveVelocity = motion.forwardTurnRate = motion.upTurnRate = Vec3(0.0f, 0.0f, 0.0f);
    motion.moveTimer = interpolationTime;
    motion.moveRequested = 0;
    // Only the pose is set here. The matrix, fire points and grid cell follow from it in
    // TickFlight.
    SyncPoseFromMotion();
    movePoint = at;
}

void COtherCharacter::StartRolling(const uint8_t* body, int length)
{
    rolling = 1;
    rollTime = 0.0f;
    // The roll starts at 80 degrees rather than 0. Byte 20 of the message picks the side, and a
    // missing or shorter body means a roll to the right.
    rollAngle = 80.0f;
    const bool left = body != nullptr && length > 20 && body[20] != 0;
    rollLeft = left ? 1 : 0;
    rollRight = left ? 0 : 1;
}

// Advances the roll and returns the tilt in radians, negative to the right. At 360 degrees a
// second from 80, a frame of 0.1 s gives 116 degrees, about 2.02 radians, and the full turn is
// reached after about 0.78 s, when the roll's flags and values are reset.
float COtherCharacter::RollAngle(float dt)
{
    if (!rolling)
        return 0.0f;
    rollTime += dt;
    if (rollTime < 2.0f)
        rollAngle += 360.0f * dt;
    const float radians = rollAngle * kPi / 180.0f;
    if (radians >= 2.0f * kPi) {
        rolling = rollLeft = rollRight = 0;
        rollTime = rollAngle = 0.0f;
        return 0.0f;
    }
    return rollRight ? -radians : radians;
}

void COtherCharacter::OnBodyConditionChanged(uint32_t low, uint32_t high)
{
    // These high bits are the avatar's pose bits, which TickCharacterMode sets from its own
    // movement, so a message may not change them.
    high &= ~0x70000u;
    // Bit 0x8 starts the end of the unit: state 2 while it comes down, then state 3 once
    // TickFlight finds it near the ground. A unit already in state 3 just takes the new mask.
    if (low & 0x8) {
        ReleaseShotsAimedAtSelf();
        if (state == 3) {
            ReplaceControlledBodyCondition(low, high);
            return;
        }
        // Bit 0x1000 shows that the fall has begun, so a repeated message does not start it again.
        if (MaskLow(GetBodyCondition()) & 0x1000)
            return;
        lockOnMark = 0;
        if (World() != nullptr)
            World()->ForgetLockOn(this);
        ChangeBodyCondition(0x1000, 0);
        state = 2;
        if (skillEffects != nullptr)
            skillEffects->RemoveEndedSkillEffects();
        // (The scene's shots aimed at the unit forgot it above.)
        if (IsFormationLeader())
            World()->LeaveFormationFlight(false);
        return;
    }
    // Tested after the branch above, so bit 0x8 still works on foot while the other conditions are
    // ignored.
    if (characterMode)
        return;
    ReplaceControlledBodyCondition(low, high);
    // Bit 0x40 wins over 0x4: a mask of 0x44 gives state 4. State 5 stops the unit, and neither
    // bit means plain flight in state 0.
    if (low & 0x40) {
        state = 4;
    } else if (low & 0x4) {
        state = 5;
        motion.moveVelocity = Vec3(0.0f, 0.0f, 0.0f);
    } else {
        state = 0;
    }
    if (IsFormationLeader())
        FollowLeader(low, high);
}

// The character is the leader the own craft follows in formation flight.
bool COtherCharacter::IsFormationLeader() const
{
    // A true result also proves that the world exists, which is why callers use World() unchecked
    // after it.
    return formationLink != 0 && World() != nullptr && World()->IsFormationLeader(info.characterNumber);
}

// The own craft takes its leader's pose: flight modes, the booster, landing.
void COtherCharacter::FollowLeader(uint32_t low, uint32_t high)
{
    IUnitWorld* w = World();
    // The first matching group wins. Bit 0x1 is added and 0x2 removed from the leader's mask, so
    // 0x82 is passed on as 0x81. The world is not tested here, so IsFormationLeader must have been
    // true.
    if (low & (0x80 | 0x100 | 0x400))
        w->FollowLeaderCondition(true, low, high, 1, (low | 0x1) & ~0x2u, high);
    else if (low & 0x200)
        w->FollowLeaderCondition(false, 0, 0, 2, 0x201, 0);
    else if (high & 0x400)
        w->FollowLeaderCondition(true, 0, 0x400, -1, 0x1, 0x400);
    else if (low & 0x40)
        w->LeaveFormationFlight(true);
}

// Under the water level over a blocked (water) point the unit counts as under water.
void COtherCharacter::CheckUnderWater(const Vec3& point)
{
    IUnitWorld* w = World();
    // This only sets the flag; TickFlight clears it at the start of each frame.
    if (w != nullptr && w->IsPositionBlocked(point) && point.y < w->WaterLevel())
        underWater = 1;
}

void COtherCharacter::UpdateAvatarShadow()
{
    IUnitWorld* w = World();
    if (w == nullptr)
        return;
    const float kHead = 7.087f;
    // The facing is flattened so the square stays level when the avatar looks up or down. Its
    // corners lie 6 units ahead or behind and 6 to each side.
    const Vec3 f = Vec3Normalize(Vec3(direction.x, 0.0f, direction.z), Vec3(0.0f, 0.0f, 1.0f));
    const Vec3 r = Vec3Cross(f, Vec3(0.0f, 1.0f, 0.0f));
    // The corners in the ground shadow's order, which the quad's strip is written from.
    const Vec3 offsets[4] = {(f - r) * 6.0f, (f + r) * 6.0f, -(f - r) * 6.0f, -(f + r) * 6.0f};
    for (int k = 0; k < 4; ++k) {
        Vec3 corner = position + offsets[k];
        const Vec3 from = corner + Vec3(0.0f, kHead, 0.0f);
        // The ray starts above the corner so that it also meets a surface a little higher than the
        // feet. If it finds something 5 units down, the corner ends 2.087 above the avatar's
        // height; at 10000 or more it keeps that height.
        const float below = w->MapObjectDistanceBelow(from);
        if (below < 10000.0f)
            corner.y = from.y - below;
        shadowCorners[k] = corner;
    }
    WriteShadowQuad(shadowCorners);
}

// A ray straight down from just above the avatar's feet: a map object it meets carries it.
void COtherCharacter::AvatarGroundHeight()
{
    const float kAbove = 10.0f;
    const Vec3 from = position + Vec3(0.0f, kAbove, 0.0f);
    const float below = World()->MapObjectDistanceBelow(from);
    // With feet at 50 and a surface 8 below the start, the height becomes 60 - 8 = 52. Both copies
    // are written so that pose and motion agree. The caller has already checked the world.
    if (below < 10000.0f)
        position.y = motion.position.y = from.y - below;
}

void COtherCharacter::ProjectLabel(const Vec3& labelPoint)
{
    float x = 0.0f, y = 0.0f, depth = 0.0f;
    // A failed projection leaves depth at 0, and onScreen below needs a depth above 0, so such a
    // unit cannot be picked.
    if (World() == nullptr || !World()->WorldToScreen(labelPoint, &x, &y, &depth))
        x = y = depth = 0.0f;
    screenX = x;
    screenY = y;
    screenDepth = depth;
    // On screen while the label projects in front of the camera inside the back buffer:
    // what a click on the screen may pick.
    int width = 0, height = 0;
    if (World() != nullptr)
        World()->BackBufferSize(&width, &height);
    onScreen = depth > 0.0f && x >= 0.0f && y >= 0.0f && x < float(width) && y < float(height) ? 1 : 0;
}

// Four corners of a square of the bounding radius, turned with the unit, dropped onto
// the ground below; over water a corner never lies below the water level.
void COtherCharacter::UpdateGroundShadow()
{
    IUnitWorld* w = World();
    if (w == nullptr)
        return;
    const Vec3 s = Vec3Normalize(side, Vec3(1.0f, 0.0f, 0.0f));
    const Vec3 f = direction;
    // The corners run round the square in order, each sqrt(2) times the radius from the centre:
    // radius 15 gives edges of 30 units.
    const Vec3 offsets[4] = {(s + f) * radius, (f - s) * radius, (s + f) * -radius, (f - s) * -radius};
    for (int k = 0; k < 4; ++k) {
        Vec3 corner = position + offsets[k];
        float ground = w->CameraGroundHeight(corner);
        if (w->IsPositionBlocked(corner) && ground < w->WaterLevel())
            ground = w->WaterLevel();
        corner.y = ground;
        shadowCorners[k] = corner;
    }
    WriteShadowQuad(shadowCorners);
}

// Effects are hidden only when both restriction fields are set and the viewer's influence does not
// match.
bool COtherCharacter::ItemEffectsShownTo(uint8_t ownInfluence) const
{
    if (influenceRestricted == 0 || restrictionWord == 0)
        return true;
    return InfluenceMatches(ownInfluence, info.influence, 1) != 0;
}

void COtherCharacter::Tick()
{
    if (!alive)
        return;
    const float dt = World() != nullptr ? World()->FrameTime() : 0.0f;
    if (attackCountdown != nullptr)
        attackCountdown->Tick(dt);
    Vec3 labelPoint;
    if (characterMode) {
        TickCharacterMode(dt);
        const float eye = World() != nullptr ? World()->AvatarModelHeight(avatarModelNumber) : 0.0f;
        labelPoint = position + Vec3(0.0f, eye + 1.0f, 0.0f);
    } else {
        TickFlight(dt);
        labelPoint = position;
        TickDummies();
    }
    // Either movement method may have ended the unit in this very frame, so the flag is read again
    // before anything is projected or ticked.
    if (!alive)
        return;
    if (labelEnabled)
        ProjectLabel(labelPoint);
    // Clamped before narrowing, since a plain cast would wrap: 300 gives 255, not 44.
    opacity = static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
    CNodeBase::Tick();
    if (titleBalloon != nullptr)
        titleBalloon->Tick();
}

void COtherCharacter::TickFlight(float dt)
{
    if (skillEffects != nullptr)
        skillEffects->Tick(dt);
    // Skill effects still run for such a unit, but it does not move, ask for data or enter the
    // visible list.
    if (state == -1 || clientIndex == 0xFFFF)
        return;
    if (renderInfoTimer > 0.0f)
        renderInfoTimer -= dt;
    underWater = 0;
    SyncMotionFromPose();
    IUnitWorld* w = World();
    const Vec3 ownPosition = w != nullptr ? w->OwnPosition() : Vec3();
    if (IsTravelling()) {
        // A member flying in the own formation is placed by the formation, not turned.
        const bool placed = formationLink != 0 && w != nullptr && w->IsFlyingFormationMember(info.characterNumber);
        const OtherCharacterMotion::StepResult step = motion.StepTravelling(dt, !placed);
        if (step.requestMove && w != nullptr)
            w->QueueRequest(kRequestOtherMove, clientIndex);
        // The motion step has given the unit up. Mounts are taken off at once, and the return
        // keeps it out of this frame's drawing lists.
        if (step.remove) {
            if (equipmentBuilt)
                RemoveAllMounts();
            equipmentBuilt = 0;
            alive = 0;
            return;
        }
        // The timer limits these requests to about one a second while the equipment is still
        // unknown.
        if (!equipmentBuilt && renderInfoTimer < 0.0f && w != nullptr) {
            w->QueueRequest(kRequestOtherRenderInfo, clientIndex);
            renderInfoTimer = 1.0f;
        }
    } else {
        // A unit that is not travelling runs its own silence clock. From 2.0, a move request goes
        // out after just over 5 seconds, once only because of moveRequested, and the floor of -8
        // is reached after 10.
        motion.moveTimer -= dt;
        if (motion.moveTimer < -8.0f)
            motion.moveTimer = -8.0f;
        if (motion.moveTimer > -8.0f && motion.moveTimer < -3.0f && !motion.moveRequested) {
            motion.moveRequested = 1;
            if (w != nullptr)
                w->QueueRequest(kRequestOtherMove, clientIndex);
        }
        // A silent unit stays if it belongs to a formation, is marked as an enemy, or is within
        // 1000 units across the map.
        if (motion.moveTimer <= -8.0f && formationLink == 0 && enemyFlags == 0 &&
            HorizontalDistance(position, ownPosition) > 1000.0f) {
            alive = 0;
            return;
        }
        // Glides at 40 units a second and snaps once closer than 3, so it does not jitter round
        // the target. A gap of 30 units closes in about 0.7 seconds.
        const Vec3 toReport = motion.reportedPosition - motion.position;
        if (Vec3Length(toReport) >= 3.0f)
            motion.position = motion.position + Vec3Normalize(toReport, Vec3()) * (40.0f * dt);
        else
            motion.position = motion.reportedPosition;
        motion.forward = motion.forwardTarget;
        motion.up = motion.upTarget;
    }
    // Units with a turning weapon that have neither primary mount ask again, even if
    // equipmentBuilt is set.
    if (renderInfoTimer <= 0.0f && (info.unitKind & 0x0F00) && clientIndex < 60000 &&
        Mount(kMountPrimary) == nullptr && Mount(kMountPrimaryExtra) == nullptr && w != nullptr) {
        w->QueueRequest(kRequestOtherRenderInfo, clientIndex);
        renderInfoTimer = 1.0f;
    }
    const Vec3 applied = motion.AppliedVelocity();
    if (state == 2) {
        EndDeathTarget();
        if (w != nullptr)
            w->ForgetLockOn(this);
        // Plays at 30 frames a second up to 225, then jumps back to 186 and repeats those 39
        // frames every 1.3 seconds. If the unit has an effect set, its own time replaces this
        // value further down.
        if (animationFrame < 225.0f)
            animationFrame += 30.0f * dt;
        else
            animationFrame = 186.0f;
        // Within 2 units of the ground the fall ends. The clock is set back to 2 seconds because
        // state 3 is timed by the silence clock above, so the unit is not removed straight after
        // landing.
        if (w != nullptr && motion.position.y < w->GroundHeightAt(motion.position) + 2.0f) {
            state = 3;
            RestartControlledBodyCondition(0x1000, 0);
            motion.moveTimer = 2.0f;
        }
        motion.position = motion.position + applied * dt;
        motion.forward = Vec3Normalize(motion.forwardTarget, motion.forward);
        motion.up = Vec3Normalize(motion.up + motion.upTurnRate * dt, motion.up);
        CheckUnderWater(motion.position);
    } else if (state == 3) {
        // Tested first so that the condition is added once and not restarted each frame.
        if ((MaskLow(GetBodyCondition()) & 0x8) == 0)
            ChangeBodyCondition(0x8, 0);
        EndDeathTarget();
        if (w != nullptr)
            w->ForgetLockOn(this);
        motion.position = motion.position + applied * dt;
        motion.forward = motion.forwardTarget;
        motion.up = motion.upTarget;
        CheckUnderWater(motion.position);
    }
    // The order is fixed: the pose feeds the matrix, and the matrix feeds the fire points and the
    // effect set.
    SyncPoseFromMotion();
    UpdateWorldMatrix(RollAngle(dt));
    UpdateFirePoints();

    nearOwnCraft = Vec3Length(position - ownPosition) < 50.0f ? 1 : 0;
    if (nearOwnCraft && w != nullptr)
        w->CountNearOwnCraft(false);
    if (w != nullptr) {
        cameraDistance = Vec3Length(position - w->CameraPosition());
        if (w->InViewFrustum(position, radius))
            w->AddVisibleUnit(this);
        // The ground shadow within option word 4's distance of the camera.
        shadowVisible = 0;
        const int shadowWord = w->ShadowOption();
        if (shadowWord > 0) {
            const Vec3 ground(position.x, w->CameraGroundHeight(position), position.z);
            if (w->InViewFrustum(ground, radius) &&
                Vec3Length(ground - w->CameraPosition()) < static_cast<float>(shadowWord) * 111.111115f) {
                shadowVisible = 1;
                UpdateGroundShadow();
                w->AddShadowUnit(this);
            }
        }
    }
    if (effectSet != nullptr) {
        effectSet->SetWorldMatrix(worldMatrix);
        effectSet->Tick(dt);
        animationFrame = GetAnimationTime();
    }
    farFromOwnCraft = Vec3Length(position - ownPosition) > 200.0f ? 1 : 0;
    UpdateCell();
    TickAttacks(dt);

    // The level of detail follows the camera distance.
    const int nowNear = w != nullptr && cameraDistance < w->NearModelDistance() ? 1 : 0;
    // The model is reloaded only when the unit crosses the limit, not every frame.
    if (nowNear != nearFlag) {
        nearFlag = nowNear;
        variant = nowNear ? 2 : 0;
        ReloadArmourModel();
    }
}

void COtherCharacter::TickCharacterMode(float dt)
{
    IUnitWorld* w = World();
    const Vec3 applied = motion.AppliedVelocity();
    motion.moveTimer -= dt;
    if (motion.moveTimer < -8.0f)
        motion.moveTimer = -8.0f;
    if (motion.moveTimer > -8.0f && motion.moveTimer < -3.0f && !motion.moveRequested) {
        motion.moveRequested = 1;
        if (w != nullptr)
            w->QueueRequest(kRequestOtherMove, clientIndex);
    }
    // Unlike a craft, a silent avatar is removed at this point whatever its distance, formation or
    // enemy flags.
    if (motion.moveTimer <= -8.0f) {
        alive = 0;
        return;
    }
    // An avatar turns to the reported direction at once and stays upright; only its position moves
    // smoothly, by the applied velocity.
    direction = motion.forward = motion.reportedForward;
    up = motion.up = Vec3(0.0f, 1.0f, 0.0f);
    position = motion.position = position + applied * dt;
    if (w != nullptr) {
        cameraDistance = Vec3Length(position - w->CameraPosition());
        if (w->InViewFrustum(position, radius)) {
            w->AddVisibleUnit(this);
            // The ground ray is cast only for avatars in view, and not within 14 units of an event
            // object, where the height stays as the motion left it.
            if (!w->EventObjectNear(position, 14.0f))
                AvatarGroundHeight();
            if (w->ShadowOption() > 0) {
                shadowVisible = 1;
                UpdateAvatarShadow();
                w->AddShadowUnit(this);
            }
        }
    }
    Mat4 scale = MatIdentity();
    scale.m[0][0] = scale.m[1][1] = scale.m[2][2] = 1.5f;
    worldMatrix = MatMultiply(scale, MatObjectWorld(position, direction, up));
    // Taken from the vectors rather than the matrix, whose rows are 1.5 times too long here
    // because of the scale.
    side = Vec3Cross(up, direction);
    if (avatarSet != nullptr) {
        // Compared exactly and without height, so being lifted by the ground does not count as
        // walking. lastAvatarPosition must therefore be updated only after this test.
        const bool standing = position.x == lastAvatarPosition.x && position.z == lastAvatarPosition.z;
        const BodyConditionMask pose = MakeMask(0, standing ? 0x10000 : 0x40000);
        avatarSet->ChangeBodyCondition(pose);
        if (CEffectObject* accessory = Mount(kMountAccessory6))
            accessory->SetBodyCondition(pose);
        avatarSet->SetWorldMatrix(worldMatrix);
        avatarSet->Tick(dt);
        animationFrame = avatarSet->animationCondition != nullptr ? avatarSet->animationCondition->animationTime : 0.0f;
    }
    lastAvatarPosition = position;
    UpdateCell();
}

void COtherCharacter::Render()
{
    IUnitWorld* w = World();
    if (w != nullptr && alive) {
        const bool nearModel = variant == 2;
        // Specular light is a setting of the world, not of the unit, so it is switched off again
        // after drawing or later units would inherit it.
        if (nearModel)
            w->SetUnitSpecular(true);
        if (characterMode) {
            w->SetUnitSpecular(false);
            w->DrawCharacterAvatar(this);
        } else {
            // The cloak follows the relation of this frame (a duel or war may have begun).
            if (visibilityMode != 0) {
                ApplyInvisibility();
                // Tick worked out the opacity before this change, so it is computed again here to
                // take effect in the same frame.
                opacity = static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
            }
            w->DrawUnit(this);
        }
        if (nearModel)
            w->SetUnitSpecular(false);
    }
    CNodeBase::Render();
}

// The last two digits of the value give the index: 305 gives 5. A multiple of 100 such as 300
// gives 1, because 0 is kept for no colour.
int32_t COtherCharacter::ArmourColourIndex() const
{
    const uint32_t value = info.render[kRenderArmourColour];
    if (value == 0)
        return 0;
    const uint32_t index = value % 100;
    return index == 0 ? 1 : static_cast<int32_t>(index);
}

namespace {
bool HasOptionCode(const ItemInfo& skill, uint8_t code)
{
    for (const ItemOption& option : skill.options)
        if (option.code == code)
            return true;
    return false;
}
const uint8_t kCodeCloakBreak = 144;   // the own cloak ends when a hostile unit uses it
const uint8_t kCodeCloakA = 172;
const uint8_t kCodeCloakB = 131;
} // namespace

void COtherCharacter::OnSkillUsed(uint32_t skillItemNumber)
{
    const ItemInfo* skill = FindItem(skillItemNumber);
    IUnitWorld* w = World();
    if (skill == nullptr || w == nullptr)
        return;
    // The user counts as hostile with a different influence or with any enemy flag set, so a duel
    // or war within one influence also ends the own cloak.
    if (HasOptionCode(*skill, kCodeCloakBreak) && w->OwnVisibilityMode() != 0) {
        const bool hostile = !InfluenceMatches(w->OwnInfluence(), info.influence, 1) || enemyFlags != 0;
        if (hostile)
            w->CancelOwnSkillsByCode(kCodeCloakBreak, skillItemNumber);
    }
    if (HasOptionCode(*skill, kCodeCloakA) || HasOptionCode(*skill, kCodeCloakB))
        ApplyInvisibility();
}

void COtherCharacter::OnSkillCancelled(uint32_t skillItemNumber)
{
    const ItemInfo* skill = FindItem(skillItemNumber);
    if (skill == nullptr)
        return;
    if (HasOptionCode(*skill, kCodeCloakA) || HasOptionCode(*skill, kCodeCloakB))
        EndInvisibility();
}

// Chooses how the cloak looks to the own player: 135 for a friend or a player with admin rights, 0
// for the rest, who also lose their lock on the unit. Render calls it again each frame while
// visibilityMode is set, so a change of relation shows at once.
void COtherCharacter::ApplyInvisibility()
{
    IUnitWorld* w = World();
    const bool friendly = w != nullptr && InfluenceMatches(w->OwnInfluence(), info.influence, 1) && enemyFlags == 0;
    const bool admin = w != nullptr && (w->OwnRights() & 0x180) != 0;
    if (friendly || admin) {
        SetVisibility(2, 135);
    } else {
        SetVisibility(2, 0);
        if (w != nullptr)
            w->ForgetLockOn(this);
    }
    // Remembered so that InitFromInfo can put the cloak back after it has set the enemy flags.
    cloaked = 1;
}

void COtherCharacter::EndInvisibility()
{
    SetVisibility(0, 255);
    cloaked = 0;
}

// The new effect is handed straight to the world and no pointer is kept here, so without a world
// none is created.
void COtherCharacter::CreateShot(const Vec3& point)
{
    // The shield beam (effect 1100050) from this character towards the attacker.
    if (world != nullptr)
        world->AddShot(new CProjectileEffect(this, 1100050, point));
}
