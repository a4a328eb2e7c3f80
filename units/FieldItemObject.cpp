/*
 * Runs the life of the three kinds of field object. Each constructor sets the number and position,
 * calls InitPose, which builds the matrix from them, and then loads an effect set and shows a
 * look. Tick advances by state: a lying object takes the step of its kind, a collected one goes
 * through TickCollected, and an ended one is marked dead one tick later. UpdateMatrixAndScreen
 * then passes the new position on to the effect set and the projected point.
 */
#include "units/FieldItemObject.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemKind.h"
#include "net/MessageTypes.h"
#include "units/UnitObject.h"
#include "world/Object3D.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Defined with the 3-D object base: replaces a set by the entry of that name.
int32_t LoadBodyConditionSet(CBodyConditionEffectSet*& set, const char* name);

namespace {

const float kPickUpRange = 200.0f;
const float kPickUpInterval = 1.0f;
const float kSightMargin = 100.0f;
const float kFixerRadius = 15.0f;
const float kFixerDriftRange = 500.0f;
const float kOrbitShrink = 0.9f;
const float kCollectMaxSpeed = 300.0f;
const float kCollectAcceleration = 120.0f;
const float kCollectArrival = 10.0f;
const float kDummySpacing = 7.0f;
const int kHelpTipLevel = 6;
const int kPickUpHelpTip = 13;
const uint32_t kDummyEffect = 1100080;
const char* const kDefaultDropSet = "01200016";

IUnitWorld* World() { return CUnitObject::world; }

float FrameTime() { return World() != nullptr ? World()->FrameTime() : 0.0f; }

const ItemInfo* FindItem(uint32_t number) { return World() != nullptr ? World()->FindItem(number) : nullptr; }

int DefaultRandom() { return std::rand(); }

// The pose matrix the constructors give: the inverse of the left-handed look-at view.
Mat4 LeftHandedPose(const Vec3& position, const Vec3& direction, const Vec3& up)
{
    Mat4 inverse;
    MatInverse(MatLookAtLH(position, position + direction, up), &inverse);
    return inverse;
}

// The right-handed view looks down its negative z axis, so for the same inputs this pose is turned
// half round about `up` compared with LeftHandedPose.
Mat4 RightHandedPose(const Vec3& position, const Vec3& direction, const Vec3& up)
{
    Mat4 inverse;
    MatInverse(MatLookAtRH(position, position + direction, up), &inverse);
    return inverse;
}

} // namespace

int (*CFieldItemObject::random)() = &DefaultRandom;

void FieldItemBalloonText(const ItemInfo& info, int32_t count, char* out, size_t size)
{
    // One byte longer than the record's field, so a name that fills the field without a terminator
    // still ends in zero.
    char name[sizeof info.name + 1] = {};
    for (size_t i = 0; i < sizeof info.name && info.name[i] != '\0'; ++i)
        name[i] = info.name[i];
    if (IsCountableItemKind(info.kind) && count > 1)
        std::snprintf(out, size, "%s (%d pieces)", name, count);
    else
        std::snprintf(out, size, "%s", name);
}

CFieldItemObject::CFieldItemObject(const FieldItemShowRecord& record)
{
    objectType = kDroppedItem;
    uniqueNumber = record.uniqueNumber;
    itemNumber = record.itemNumber;
    ownerNumber = record.ownerNumber;
    position = Vec3(float(record.position[0]), float(record.position[1]), float(record.position[2]));
    InitPose();
    const ItemInfo* info = FindItem(itemNumber);
    if (info != nullptr) {
        char name[16];
        std::snprintf(name, sizeof name, "0120%04d", static_cast<int>(info->kind));
        LoadEffectSet(name);
    }
    mask = kLook;
    if (effectSet == nullptr)
        LoadEffectSet(kDefaultDropSet);
    if (effectSet == nullptr) {
        // Every drop falls back to the default set; without it the game cannot show items.
        if (World() != nullptr)
            World()->FatalClose(kDefaultEffectFatal);
        return;
    }
    effectSet->SetWorldMatrix(worldMatrix);
    effectSet->ChangeBodyCondition(kLook);
    if (info != nullptr)
        MakeBalloon(*info, record.count);
}

CFieldItemObject::CFieldItemObject(CUnitObject* owner, const FieldItemDropRecord& record) : CNodeBase(owner)
{
    objectType = kDecoyDummy;
    if (owner == nullptr) {
        alive = 0;
        return;
    }
    uniqueNumber = record.uniqueNumber;
    itemNumber = record.itemNumber;
    // The row must be arranged before the position is worked out, as this sets `offset`.
    // DummyCount does not include the dummy still being built, which takes the last place.
    ArrangeDummies(owner->DummyCount(), kDummySpacing);
    position = Vec3TransformCoord(offset, owner->worldMatrix);
    direction = owner->direction;
    up = owner->up;
    InitPose();
    FindItem(itemNumber);   // a miss asks the server for the record
    char name[16];
    std::snprintf(name, sizeof name, "%08u", kDummyEffect);
    LoadEffectSet(name);
    ShowLook(kLook);
}

CFieldItemObject::CFieldItemObject(CObject3D* owner, const CObject3D* anchor, const FieldItemDropRecord& record)
    : CNodeBase(owner)
{
    objectType = kFixer;
    uniqueNumber = record.uniqueNumber;
    itemNumber = record.itemNumber;
    // A random offset of length 15; the all-zero draw has no direction and is drawn again.
    int r[3] = {0, 0, 0};
    // Each part runs from -15 to 14. A replacement `random` that kept returning 15 would never
    // leave this loop.
    while (r[0] == 0 && r[1] == 0 && r[2] == 0)
        for (int& value : r)
            value = random() % 30 - 15;
    // A draw of (3, 0, 4) has length 5 and becomes (9, 0, 12).
    offset = Vec3Normalize(Vec3(float(r[0]), float(r[1]), float(r[2])), Vec3(0.0f, 0.0f, 1.0f)) * kFixerRadius;
    // The start point prefers the anchor while the heading below prefers the owner; with neither,
    // the member defaults stay.
    if (anchor != nullptr)
        position = anchor->position;
    else if (owner != nullptr)
        position = owner->position + offset;
    if (owner != nullptr)
        direction = Vec3Normalize(owner->direction, Vec3(0.0f, 0.0f, 1.0f));
    else if (anchor != nullptr)
        direction = anchor->direction;
    InitPose();
    if (const ItemInfo* info = FindItem(itemNumber)) {
        char name[16];
        std::snprintf(name, sizeof name, "%08u", info->modelNumber);
        LoadEffectSet(name);
    }
    ShowLook(kApproachLook);
}

CFieldItemObject::~CFieldItemObject()
{
    RemoveOwnBonus();
    FreeEffectSet(effectSet);
}

void CFieldItemObject::InitPose()
{
    worldMatrix = LeftHandedPose(position, direction, up);
    pickTimer = 0.0f;
    state = kLying;
    collector = nullptr;
    speed = 50.0f;
    screenMargin = 5.0f;
    onScreen = 1;
    orbitAxis = 0;
    orbiting = 0;
    age = 0.0f;
}

void CFieldItemObject::ShowLook(uint32_t low)
{
    // The mask is kept even without an effect set, because EndStep reads it to tell whether the
    // end look was already shown.
    mask = low;
    if (effectSet == nullptr)
        return;
    effectSet->SetWorldMatrix(worldMatrix);
    effectSet->ChangeBodyCondition(low);
}

int32_t CFieldItemObject::LoadEffectSet(const char* name) { return LoadBodyConditionSet(effectSet, name); }

void CFieldItemObject::MakeBalloon(const ItemInfo& info, int32_t count)
{
    if (World() == nullptr)
        return;
    char text[96];
    FieldItemBalloonText(info, count, text, sizeof text);
    // Yellow (0x00BBGGRR) text of font size 9 on a 1024 x 32 texture, no wrap, no frame.
    nameBalloon = World()->MakeTextBalloon(this, text, 0x0000FFFF, 9, 0x400, 32, 0, 0, 0);
    if (nameBalloon != nullptr)
        AddChild(nameBalloon);
}

CObject3D* CFieldItemObject::Owner() const { return static_cast<CObject3D*>(parent); }

void CFieldItemObject::Kill()
{
    alive = 0;
    parent = nullptr;
    collector = nullptr;
}

void CFieldItemObject::ArrangeDummies(int count, float spacing)
{
    CUnitObject* owner = static_cast<CUnitObject*>(parent);
    if (owner == nullptr || count < 0)
        return;
    // Gives the x of the highest-numbered dummy, so that count + 1 places are centred on 0. With
    // spacing 7, three dummies start at 3.5 - 14 = -10.5 and stand at -10.5, -3.5 and 3.5, leaving
    // 10.5 for this one; two start at -7, leaving 7.
    float x = (count % 2 != 0) ? spacing * 0.5f - float((count + 1) / 2) * spacing : -float(count / 2) * spacing;
    for (int i = count; i >= 1; --i) {
        if (i <= owner->DummyCount() && owner->dummies[size_t(i - 1)] != nullptr)
            owner->dummies[size_t(i - 1)]->offset = Vec3(x, -3.75f, 17.52f);
        x += spacing;
    }
    offset = Vec3(x, -3.75f, 17.52f);
}

void CFieldItemObject::DrawNameBalloon()
{
    if (nameBalloon != nullptr && onScreen && alive && World() != nullptr)
        World()->DrawBalloonCentred(nameBalloon, screenX, screenY);
}

void CFieldItemObject::ApplyOwnBonus(const ItemInfo& info)
{
    if (bonusCount_ > 0 || World() == nullptr)
        return;
    bonusCount_ = 0;
    // The arrays hold four entries, so `info.options` must not have more. Codes and values are
    // copied so that removal works without the item record.
    for (const ItemOption& option : info.options) {
        bonusCodes_[bonusCount_] = option.code;
        bonusValues_[bonusCount_] = option.value;
        World()->AddOwnDesiredParameter(option.code, option.value);
        ++bonusCount_;
    }
}

void CFieldItemObject::RemoveOwnBonus()
{
    if (bonusCount_ == 0)
        return;
    if (World() != nullptr)
        for (int i = 0; i < bonusCount_; ++i)
            World()->RemoveOwnDesiredParameter(bonusCodes_[i], bonusValues_[i]);
    bonusCount_ = 0;
}

// Needs a world, which TickDroppedItem has checked. WriteFieldRaw is given no separate type, so
// the message carries its own.
void CFieldItemObject::SendPickUpRequest()
{
    IUnitWorld* w = World();
    ItemGetItemMessage message = {static_cast<uint16_t>(T_FC_ITEM_GET_ITEM), w->OwnClientIndex(), 0, uniqueNumber};
    w->WriteFieldRaw(&message, static_cast<int>(sizeof message));
}

void CFieldItemObject::TickDroppedItem(float dt)
{
    IUnitWorld* w = World();
    if (w == nullptr)
        return;
    // The timer starts at 0, so the first frame in range sends at once; it stops counting just
    // below zero.
    if (pickTimer >= 0.0f)
        pickTimer -= dt;
    const float distance = Vec3Length(w->OwnPosition() - position);
    const bool own = ownerNumber != 0 && ownerNumber == w->OwnCharacterNumber();
    // During the tutorial, or for the own character's drop, distance does not matter: the item
    // keeps asking and is not removed for being out of sight.
    if (distance < kPickUpRange || w->TutorialRunning() || own) {
        if (w->OwnLevel() < kHelpTipLevel) {
            int width = 0, height = 0;
            w->BackBufferSize(&width, &height);
            w->ShowHelpTip(kPickUpHelpTip, width / 2 - 220, 130);
        }
        if (pickTimer <= 0.0f) {
            pickTimer = kPickUpInterval;
            SendPickUpRequest();
        }
    } else if (distance > float(w->MapSightDistance()) + kSightMargin) {
        // With a sight distance of 1000 the item goes beyond 1100; between 200 and there it just
        // lies.
        alive = 0;
    }
}

// False when the dummy has lost its owner (it dies at once).
bool CFieldItemObject::TickDummy()
{
    CObject3D* owner = Owner();
    if (owner == nullptr) {
        alive = 0;
        return false;
    }
    // The offset is in the owner's space, so the row turns with the unit and a rearranged place
    // takes effect on the next tick.
    position = Vec3TransformCoord(offset, owner->worldMatrix);
    direction = owner->direction;
    up = owner->up;
    return true;
}

void CFieldItemObject::TickFixer(float dt)
{
    CObject3D* owner = Owner();
    if (owner == nullptr) {
        // Without an owner the fixer flies straight on, at 150 units a second for the starting
        // speed of 50.
        position = position + direction * (speed * 3.0f * dt);
        if (World() != nullptr && Vec3Length(position - World()->OwnPosition()) > kFixerDriftRange)
            alive = 0;
        return;
    }
    // The orbit only rotates the offset, so this length stays 15.
    const float reach = Vec3Length(offset);
    if (!orbiting && Vec3Length(owner->position - position) <= reach) {
        // Born within reach (dropped by its owner itself): it has arrived at once.
        Arrive();
    } else if (!orbiting) {
        // The step is a share of the way left; capped at all of it, a long frame lands on
        // the owner instead of overshooting and swinging ever wider.
        const float share = std::fmin(speed * 0.5f * dt, 1.0f);
        // At speed 50 a frame of 0.02 s covers half the way left, and one of 0.04 s or more covers
        // all of it.
        position = position + (owner->position - position) * share;
        if (Vec3Length(owner->position - position) < reach)
            Arrive();
        return;
    }
    static const Vec3 kAxes[3] = {Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)};
    const int axis = orbitAxis >= 0 && orbitAxis < 3 ? orbitAxis : 0;
    // Half a turn a second, so one lap takes two seconds.
    offset = Vec3TransformCoord(offset, MatRotationAxis(kAxes[axis], dt * 3.14159265f));
    // The shrink applies to the position only, keeping the fixer 13.5 from the owner; stored in
    // `offset`, it would pull the fixer further in every frame.
    position = owner->position + offset * kOrbitShrink;
}

// The fixer has reached its owner: it shows itself normally and circles about a random axis.
void CFieldItemObject::Arrive()
{
    ShowLook(kLook);
    orbiting = 1;
    orbitAxis = random() % 3;
}

void CFieldItemObject::EndStep()
{
    if (!(mask & kEndLook))
        ShowLook(kEndLook);
    // The object stays alive for the rest of this tick, so the effect set is still ticked with the
    // end look.
    state = kEnded;
}

void CFieldItemObject::TickCollected(float dt)
{
    if (objectType == kDecoyDummy) {
        EndStep();
        return;
    }
    if (objectType != kDroppedItem)
        return;
    if (collector == nullptr) {
        state = kEnded;
        return;
    }
    // From 50 the speed reaches 300 after about 2.1 seconds; the last step may go slightly above
    // it.
    if (speed < kCollectMaxSpeed)
        speed += kCollectAcceleration * dt;
    const Vec3 goal = collector->position;
    // Both distances are measured to the same goal, so the collector's own movement cannot look
    // like passing it.
    const float before = Vec3Length(goal - position);
    position = position + Vec3Normalize(goal - position, Vec3()) * (speed * dt);
    const float after = Vec3Length(goal - position);
    // An item that passed its collector ends there instead of turning back.
    if (after < kCollectArrival || after > before)
        EndStep();
}

void CFieldItemObject::UpdateMatrixAndScreen(float dt)
{
    worldMatrix = RightHandedPose(position, direction, up);
    if (IUnitWorld* w = World()) {
        float x = 0.0f, y = 0.0f, depth = 0.0f;
        w->WorldToScreen(position, &x, &y, &depth);
        screenX = static_cast<int32_t>(x);
        screenY = static_cast<int32_t>(y);
        screenDepth = static_cast<int32_t>(depth);
        int width = 0, height = 0;
        w->BackBufferSize(&width, &height);
        const float m = screenMargin;
        // With a margin of 5 and a width of 1024, whole x values from -4 to 1028 count as on
        // screen.
        onScreen = float(screenX) > -m && float(screenX) < float(width) + m && float(screenY) > -m &&
                           float(screenY) < float(height) + m && float(screenDepth) > -m
                       ? 1
                       : 0;
    }
    if (effectSet != nullptr) {
        effectSet->SetWorldMatrix(worldMatrix);
        effectSet->Tick(dt);
    }
}

void CFieldItemObject::Tick()
{
    if (!alive)
        return;
    const float dt = FrameTime();
    age += dt;
    if (state == kLying) {
        if (objectType == kDroppedItem)
            TickDroppedItem(dt);
        else if (objectType == kDecoyDummy && !TickDummy())
            return;
        else if (objectType == kFixer)
            TickFixer(dt);
    } else if (state == kCollected) {
        TickCollected(dt);
    } else if (state == kEnded) {
        alive = 0;
    }
    // Movement comes first, so the matrix, the screen point and the effect set all use this
    // frame's position. A dummy that lost its owner has already returned.
    UpdateMatrixAndScreen(dt);
    CNodeBase::Tick();
}
