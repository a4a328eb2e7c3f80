#pragma once
// The player's own craft. Holds the fields the application reads so far; flight,
// weapons and skills come with the unit work.
#include "world/LifecycleNode.h"

#include <cstdint>
#include <memory>

class CItemInstance;
class CItemStore;
class CItemStoreHost;
struct ItemInfo;

class CPlayerShip : public CLifecycleNode {
public:
    CPlayerShip();
    ~CPlayerShip() override;

    // Creates the item store (once) when the application has given its host.
    int32_t InitDeviceObjects() override;

    // ---- Equipment: what the item store drives. Until the flight work fills them in,
    // they keep only what the store hands over. ----
    void ApplyItemOptions(int slot, const ItemInfo* record);
    void ReapplyItemOptions(int slot, const ItemInfo* record);
    void RemoveItemOptions(int slot);
    void ApplyEngineItem(CItemInstance* engine, int32_t count);
    void RecalcEngineValues();
    void RefreshWeaponMount(int which, int flag);
    void RefreshInventory();
    void RecalcParameter(int kind);
    void SaveWeaponTimers(int which);

    CItemStoreHost* itemStoreHost = nullptr;   // set by the application before InitDeviceObjects
    std::unique_ptr<CItemStore> itemStore;
    uint32_t modelNumber = 0;            // the armour's model; 0 = the bare gear
    uint32_t colour[2] = {};             // armour colour words
    CItemInstance* engineItem = nullptr;
    CItemInstance* radarItem = nullptr;

    uint16_t clientIndex = 0;
    uint16_t mapIndex = 0;      // the current map: the map to load and the field music

    // Read by the frame step's position report and the chat field's whisper recall.
    static constexpr int kWhisperPartners = 10;
    static constexpr int kWhisperNameSize = 20;
    static constexpr int kNoWhisperPartner = 200;
    int32_t moveState = 0;              // 0, 2, 4, 6, 7 report the position; 5 landed; 3 dead
    uint32_t rights = 0;                // bits 0x180: administrator
    uint8_t influence = 0;              // the character's nation (influence) byte
    uint8_t weaponVelocityFlags = 0;    // low four bits: a weapon-velocity report follows
    float position[3] = {};
    float direction[3] = {0.0f, 0.0f, 1.0f};
    float up[3] = {0.0f, 1.0f, 0.0f};   // second row of the world matrix
    // Recent whisper partners: 20-byte names, zero-padded, not necessarily terminated.
    char whisperPartners[kWhisperPartners][kWhisperNameSize] = {};
    int32_t whisperIndex = kNoWhisperPartner;

    // Read by the game camera, the scene and the terrain (flight and weapons fill them
    // with the unit work).
    float forward[3] = {0.0f, 0.0f, 1.0f};     // the craft's forward axis
    float secondForward[3] = {0.0f, 0.0f, 1.0f};
    float secondUp[3] = {0.0f, 1.0f, 0.0f};
    float worldMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float weaponMountMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t thrustMode = 0;             // 2 while the booster runs
    uint16_t unitKind = 0;              // unit-kind bits (0x0F00: A-Gear)
    int32_t airborne = 1;               // an A-Gear off the ground
    int32_t aimCursorHeight = 0;        // pixels
    int32_t rearView = 0;               // the middle mouse button is held
    int32_t landingManoeuvre = 0;       // landing or take-off running
    int32_t firstPersonLock = 0;
    int32_t weaponMode = 0;             // 2: the mounted view
    int32_t cameraHold = 0;             // the craft drives the view itself
    float speed = 0.0f;
    uint64_t bodyCondition = 0;         // body-condition bits (0x800: the lamp)
    uint8_t opacity = 255;
    int32_t lastTileX = 0, lastTileZ = 0;
    void* lockOnTarget = nullptr;
    void* secondTarget = nullptr;
    float cameraDistance = 0.0f;

    // Whether a point is blocked for the craft: a water tile under it (map objects in the
    // way come with the unit work).
    int IsPositionBlocked(float x, float y, float z) const;
};

// Valid for the whole run from the craft's construction on.
extern CPlayerShip* g_pPlayerShip;
