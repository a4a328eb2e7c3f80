#pragma once
// Another player's unit as the client sees it: built from the server's character
// information, moved by its move reports (smoothed between them), drawn as a gear with
// its mounted equipment or, in character mode, as a walking avatar, and removed after a
// long silence. Portable: the application reaches it through CUnitObject::world; the
// scene's unit renderer draws it.
#include "units/OtherCharacterMotion.h"
#include "units/UnitObject.h"
#include "units/UnitRules.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CAttackCountdown;

#include "handlers/UnitBodies.h"   // OtherCharacterInfo, MoveInfo

// Words of the render block: the item numbers of equipment positions 0-5, the armour
// colour value, positions 6-8 and one further word.
enum RenderWord {
    kRenderRadar = 0, kRenderPos1 = 1, kRenderPrimary = 2, kRenderPos3 = 3, kRenderSecondary = 4,
    kRenderArmour = 5, kRenderArmourColour = 6, kRenderEngine = 7, kRenderPos7 = 8, kRenderPos8 = 9,
    kRenderWordCount = 11
};

// Vectors of the wire: three signed 16-bit words.
Vec3 WireVector(const int16_t (&v)[3]);

class COtherCharacter : public CUnitObject {
public:
    // An empty unit (the scene's tests and placeholders).
    COtherCharacter();
    // A unit from the server's information; `bodyOut` receives the body condition the
    // caller hands on (a wreck's is low 0xE008).
    explicit COtherCharacter(const OtherCharacterInfo& info, BodyConditionMask* bodyOut = nullptr);
    ~COtherCharacter() override;

    int32_t GetPartShift() const override { return OtherCharacterPartShift(info.unitKind); }
    uint16_t GetGearUnitKind() const override { return info.unitKind; }
    void Tick() override;
    // The child nodes (the name tag, the ground quad) and the shop title follow the
    // device; a lost device also ends the mounts, which the restore builds again.
    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    // The model through the application's mesh caches, then the attached children: a
    // near model shines (specular), a gear re-applies its cloak first and is drawn in its
    // armour's colour, a character on foot draws its walking avatar.
    void Render() override;
    // The colour variant of the armour's model: the render block's colour value mod 100,
    // at least 1; 0 without a value.
    int32_t ArmourColourIndex() const;
    // Looks the weapon up by the slot's record; nothing when the cache lacks it.
    void StartAttack(AttackSlot* slot, int start, const ItemInfo* info) override;
    // The raised shield's answer to a hit: a beam from the character towards the point.
    void CreateShot(const Vec3& point) override;

    // Name tag, pose, model, parameter request, enemy flags and equipment, in that order.
    void InitFromInfo();
    void ApplyMove(const MoveInfo& move);
    // Formation flight: the character stands on its formation slot with the leader's
    // heading and up vector, unmoving between frames (no velocity, no turn), its move
    // clock at `interpolationTime`.
    void PlaceInFormationSlot(const Vec3& position, const Vec3& forward, const Vec3& up, float interpolationTime);
    void StartRolling(const uint8_t* body, int length);
    void OnBodyConditionChanged(uint32_t low, uint32_t high);
    void RefreshEquipment();
    void ChangeEquipment(int position, uint32_t itemNumber, uint32_t value);
    // T_FC_CHARACTER_GET_OTHER_PARAMFACTOR_OK: false (nothing changed) when the body is
    // shorter than its 12 bytes plus 8 per pair.
    bool SetParamFactors(const uint8_t* body, int length);
    void LoadAvatarModel(uint8_t avatarKind);
    // T_FC_SKILL_USE_SKILL_OK / T_FC_SKILL_CANCEL_SKILL_OK of this character: the cloak.
    void OnSkillUsed(uint32_t skillItemNumber);
    void OnSkillCancelled(uint32_t skillItemNumber);
    void ApplyInvisibility();
    void EndInvisibility();
    void ClearBazaarTitle();
    // The private-shop title from a title message (kind 1 sell, 2 buy).
    void SetBazaarTitle(uint8_t kind, const char* text, int textLength);

    void TickFlight(float dt);
    void TickCharacterMode(float dt);
    // The ground shadow's corners dropped under the unit (shadowVisible when drawn).
    void UpdateGroundShadow();
    // On foot: a 12 x 12 square turned with the avatar, each corner on the map object below
    // it (a ray from 7.087 above), or at the feet' height where none is.
    void UpdateAvatarShadow();
    // The walking avatar stands on the map object below it, away from event objects.
    void AvatarGroundHeight();
    // The label point projected to the screen (screenX, screenY, screenDepth).
    void ProjectLabel(const Vec3& labelPoint);
    // Whether the late effect walk draws its item effects for a craft of that influence.
    bool ItemEffectsShownTo(uint8_t ownInfluence) const;
    // The roll's angle in radians this frame (0 when not rolling).
    float RollAngle(float dt);

    // ---- Scene-facing fields ----
    uint16_t clientIndex = 0;
    float cameraDistance = 0.0f;
    uint8_t opacity = 255;
    int32_t cellX = -1, cellZ = -1;         // the cell it stands in
    int32_t filedX = -1, filedZ = -1;       // the cell it was last filed under
    uint32_t guildNumber = 0;
    uint8_t cityWar = 0;
    int32_t characterMode = 0;
    float screenX = 0.0f, screenY = 0.0f, screenDepth = 0.0f;
    int32_t onScreen = 0;                // 1 while the label projects onto the screen
    CNodeBase* nameTag = nullptr;        // a child node; null where nothing draws text
    CNodeBase* titleBalloon = nullptr;   // the private-shop title, owned, not a child
    std::unique_ptr<CAttackCountdown> attackCountdown;
    int32_t shadowVisible = 0;
    Vec3 shadowCorners[4];

    // ---- Kept server data ----
    OtherCharacterInfo info = {};
    int32_t infoReceived = 0;

    // ---- Movement ----
    OtherCharacterMotion motion;
    float renderInfoTimer = 0.0f;
    int32_t labelEnabled = 0;
    int32_t nearOwnCraft = 0;
    int32_t farFromOwnCraft = 0;
    int32_t equipmentBuilt = 0;
    int32_t mountsLost = 0;           // built mounts ended by a lost device, to build again
    int32_t underWater = 0;
    int32_t rolling = 0, rollLeft = 0, rollRight = 0;
    float rollTime = 0.0f;
    float rollAngle = 0.0f;           // degrees
    float animationFrame = 0.0f;
    Vec3 lastAvatarPosition;

    // ---- Presentation and links ----
    int32_t nearFlag = 0;
    // Its effects and mounted-item effects are drawn only while it is set; a character
    // warped to another map loses it at once, before the scene's next tick removes it.
    int32_t shown = 1;
    uint16_t lockOnMark = 0;          // the client index this character has locked on
    int32_t cloaked = 0;
    uint64_t formationLink = 0;
    // A formation member's status as the formation messages report it (the character's
    // own information carries none of it): maxima, current values and level, read by the
    // HUD member list through the formation's view of the character.
    struct FormationStatus {
        uint16_t hp = 0, dp = 0, sp = 0, ep = 0;
        float currentHp = 0.0f, currentDp = 0.0f;
        uint16_t currentSp = 0;
        int16_t currentEp = 0;
        int32_t hasDp = 0;
        uint8_t level = 0;
    } formationStatus;
    uint8_t bazaarKind = 0;           // 0 none, 1 sell, 2 buy
    char bazaarTitle[kBazaarTitleSize] = {};
    char comment[33] = {};            // the character's comment (32 bytes), zero-ended
    uint32_t bazaarColour = 0;
    CNodeBase* deathTargetEffect = nullptr;
    // Non-zero asks the effect passes to test its mesh effects drawn without depth test
    // against the map objects between them and the eye.
    int32_t occlusionWord = 0;
    // With the flag set and a restriction word other than 0, its item effects show only
    // to a craft of a matching influence.
    uint8_t influenceRestricted = 0;
    uint32_t restrictionWord = 0;
    CBodyConditionEffectSet* avatarSet = nullptr;
    BodyConditionMask avatarStartMask = 0;

private:
    void SyncMotionFromPose();
    void SyncPoseFromMotion();
    void ReloadArmourModel();
    void BuildWeaponMount(int kind, uint32_t itemNumber);
    void BuildAccessory(int kind, uint32_t itemNumber);
    // The mounts of the render block, and the armour's model again when asked.
    void BuildEquipment(bool reloadArmour);
    void EndDeathTarget();
    void MakeNameTag();
    void FreeTitleBalloon();
    bool IsFormationLeader() const;
    void FollowLeader(uint32_t low, uint32_t high);
    void CheckUnderWater(const Vec3& point);
    void UpdateWorldMatrix(float rollRadians);
    void UpdateCell();
    void UpdateFirePoints();
    bool IsTravelling() const;
};
