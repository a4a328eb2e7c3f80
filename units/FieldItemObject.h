#pragma once
// A small object in the world shown by a body-condition effect set, moving by rules of its
// own. Three kinds share the class, told apart by `objectType`:
//  4  dropped item: lies on the field under a name balloon, asks the server for itself
//     while the own craft is near, and flies into its collector once handed over;
//  10 decoy dummy: keeps its place in a row beside the unit that dropped it (the unit
//     owns it, see CUnitObject::AddDummy);
//  11 fixer: a repair drone that flies to its owner unit and then circles it.
// Dropped items and fixers live in the scene's field-item list. Portable: the application
// comes in through CUnitObject::world.
#include "units/VectorMath.h"
#include "world/BodyConditionEffectSet.h"
#include "world/NodeBase.h"

#include <cstddef>
#include <cstdint>

class CObject3D;
class CUnitObject;
struct ItemInfo;

#pragma pack(push, 1)
// T_FC_ITEM_SHOW_ITEM: an item lying on the field.
struct FieldItemShowRecord {
    uint32_t uniqueNumber;
    uint32_t itemNumber;
    uint32_t ownerNumber;       // the character the drop belongs to (0: anyone)
    int32_t count;
    int16_t position[3];
    uint8_t dropForm;           // 0 field item, else a drop object (mine)
    uint8_t reserved23;
};
// T_FC_BATTLE_DROP_DUMMY_OK and T_FC_BATTLE_DROP_FIXER_OK: two client indices, the
// object's number (the dummy's index or the fixer's unique number) and its item.
struct FieldItemDropRecord {
    uint16_t firstIndex;
    uint16_t secondIndex;
    uint32_t uniqueNumber;
    uint32_t itemNumber;
};
// T_FC_ITEM_GET_ITEM as one whole message.
struct ItemGetItemMessage {
    uint16_t type;
    uint16_t clientIndex;
    uint16_t zero;
    uint32_t uniqueNumber;
};
#pragma pack(pop)
static_assert(sizeof(FieldItemShowRecord) == 24 && offsetof(FieldItemShowRecord, position) == 16 &&
                  offsetof(FieldItemShowRecord, dropForm) == 22,
              "item shown");
static_assert(sizeof(FieldItemDropRecord) == 12 && offsetof(FieldItemDropRecord, itemNumber) == 8, "object dropped");
static_assert(sizeof(ItemGetItemMessage) == 10, "pick-up request");

class CFieldItemObject : public CNodeBase {
public:
    enum Kind { kDroppedItem = 4, kDecoyDummy = 10, kFixer = 11 };
    enum State { kLying = 0, kCollected = 7, kEnded = 8 };
    static constexpr uint32_t kLook = 0x40000;          // shown normally
    static constexpr uint32_t kApproachLook = 0x2000;   // a fixer on its way to its owner
    static constexpr uint32_t kEndLook = 0x80000;       // the collect or end burst (one shot)
    static constexpr const char* kDefaultEffectFatal =
        "EFFECT ERROR : Program will be terminated as even Default Effect(01200016) do not exist.";

    // A dropped item from the item-show record.
    explicit CFieldItemObject(const FieldItemShowRecord& record);
    // A decoy dummy of `owner` (born dead without one).
    CFieldItemObject(CUnitObject* owner, const FieldItemDropRecord& record);
    // A fixer for `owner`, starting at `anchor` when one is given.
    CFieldItemObject(CObject3D* owner, const CObject3D* anchor, const FieldItemDropRecord& record);
    ~CFieldItemObject() override;

    void Tick() override;
    int32_t LoadEffectSet(const char* name);
    // Lines the owner's `count` dummies and this one up along the owner's x axis, the row
    // centred on the owner.
    void ArrangeDummies(int count, float spacing);
    // The name balloon centred on the projected position, while the item is on screen.
    void DrawNameBalloon();
    // The fixer's four desired-parameter options on the own craft: applied once, taken off
    // once (here, or when the fixer goes without that).
    void ApplyOwnBonus(const ItemInfo& info);
    void RemoveOwnBonus();
    bool HoldsOwnBonus() const { return bonusCount_ > 0; }
    // The owner unit of a dummy or fixer (the node's `parent`); null for a dropped item.
    CObject3D* Owner() const;
    // Ends the item at once and forgets the units it points at.
    void Kill();

    // Random integers for the fixer's offset and orbit axis; std::rand unless set.
    static int (*random)();

    int32_t state = kLying;
    CObject3D* collector = nullptr;
    Vec3 position;
    Vec3 direction{0.0f, 0.0f, 1.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    Vec3 offset;
    Mat4 worldMatrix = MatIdentity();
    float pickTimer = 0.0f;
    float speed = 50.0f;
    uint32_t uniqueNumber = 0;
    uint32_t itemNumber = 0;
    int32_t onScreen = 1;
    int32_t screenX = 0, screenY = 0, screenDepth = 0;
    float screenMargin = 5.0f;
    int32_t orbitAxis = 0;
    int32_t orbiting = 0;
    float age = 0.0f;
    uint32_t ownerNumber = 0;
    CNodeBase* nameBalloon = nullptr;   // a child node
    BodyConditionMask mask = 0;
    CBodyConditionEffectSet* effectSet = nullptr;

private:
    void InitPose();
    void ShowLook(uint32_t low);
    void TickDroppedItem(float dt);
    bool TickDummy();
    void TickFixer(float dt);
    void Arrive();
    void TickCollected(float dt);
    void EndStep();
    void UpdateMatrixAndScreen(float dt);
    void SendPickUpRequest();
    void MakeBalloon(const ItemInfo& info, int32_t count);

    int bonusCount_ = 0;
    uint8_t bonusCodes_[4] = {};
    float bonusValues_[4] = {};
};

// The balloon text of a dropped item: the name with the count for stacked kinds above 1.
void FieldItemBalloonText(const ItemInfo& info, int32_t count, char* out, size_t size);
