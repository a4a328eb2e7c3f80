#pragma once
// CEffectManager: everything the effects share. The three effect archives (sprite
// textures, effect definitions, body-condition lists), a cache of up to 100 sprite
// textures and a cache of effect meshes (both swept every 300 s), the 31 sprite-sheet
// quads and the per-frame lists of the effect passes. One instance, created by the
// application. Portable: device work goes through IEffectDevice, so caches and passes
// also run natively with fakes.
#include "world/EffectDevice.h"
#include "world/LifecycleNode.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CGameData;
class CGameDataEntry;
class CBodyConditionEffectSet;
class CEffectObject;
class CObject3D;
class CSkillEffectList;
struct Vec3;

// What the own craft carries for the effect walks: its body set with its alpha, the sets
// of its skill effect list and those of its weapon objects (any may be missing).
struct OwnCraftEffectSets {
    CBodyConditionEffectSet* body = nullptr;
    int32_t alpha = 255;
    const CSkillEffectList* skills = nullptr;
    std::vector<CBodyConditionEffectSet*> weapons;
    bool characterMode = false;   // on foot: the craft's sets are not walked
};

// (set, alpha) pairs of translucent units, drawn by the application's late pass.
typedef std::vector<std::pair<CBodyConditionEffectSet*, int32_t>> EffectSetList;

class CEffectManager : public CLifecycleNode {
public:
    static constexpr int kTextureSlots = 100;
    static constexpr int kSheetQuads = 31;
    static constexpr float kSweepSeconds = 300.0f;

    // Walks one kind of effect carrier (units, map objects, shots ...) and hands each set
    // to VisitCarrierSet; registered by whoever owns the carriers.
    typedef void (*CarrierWalk)(CEffectManager* manager, int lateWalk);

    CEffectManager();
    ~CEffectManager() override;

    // Opens and reads the three archives whole (missing ones leave empty lookups).
    int32_t InitDeviceObjects() override;
    // Creates the 31 sheet quads; a failed buffer stops with a failure code.
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    // Drops the archives, every texture and every mesh.
    int32_t DeleteDeviceObjects() override;
    // The three passes of the frame.
    void Render() override;

    // Reads the object-info archive from that path; false when it cannot be read.
    bool LoadObjectInfo(const char* path);
    bool LoadDefinitions(const char* path);
    bool LoadSpriteTextures(const char* path);

    CGameDataEntry* FindObjectInfoEntry(const char* name);
    CGameDataEntry* FindDefinitionEntry(const char* name);
    // Copies the requested kind's block and returns the stored kind, or -1 (nothing copied).
    int GetEffectDefinition(const char* name, int requestedKind, void* destination);

    // The slot of the sprite texture of that name (loaded on first use), or -1.
    int GetSpriteTexture(const char* name);
    int FindFreeTextureSlot() const;
    // The slot's texture, marking it used since the last sweep; null for -1 or an empty slot.
    void* UseTexture(int slot);
    void* TextureAt(int slot) const { return slot >= 0 && slot < kTextureSlots ? textures_[slot] : nullptr; }
    int32_t TextureState(int slot) const { return slot >= 0 && slot < kTextureSlots ? textureStates_[slot] : 0; }

    // The loaded mesh of that name, or null (then queued for the next UpdateCaches).
    EffectMesh* GetMesh(const char* name);
    void LoadMesh(const std::string& name);
    // Once a frame: loads the queued meshes and runs the 300-s sweep.
    void UpdateCaches(float elapsed);
    size_t PendingMeshCount() const { return pendingMeshes_.size(); }
    size_t MeshCount() const { return meshes_.size(); }
    // True while the cache holds a loaded mesh with that device object.
    bool HoldsMeshObject(const void* object) const;
    float SweepCountdown() const { return sweepCountdown_; }

    void* SheetQuad(int index) const { return index >= 0 && index < kSheetQuads ? sheetQuads_[index] : nullptr; }

    // --- the passes (EffectPasses.cpp) ---
    void CollectEffects();
    void RenderEffectSet(CBodyConditionEffectSet* set, int translucent, int32_t alpha);
    void RenderDeferredEffects();
    // The application's late pass: every (set, alpha) pair of the translucent list drawn
    // translucent with its alpha, each distinct pair once, then the deferred list.
    void RenderTranslucentSets();
    void RenderLateEffects(CBodyConditionEffectSet* set, int translucent, int32_t alpha);
    // One set of a carrier in the current walk: drawn directly, or (alpha below 255)
    // handed to the translucent list with that alpha.
    void VisitCarrierSet(CBodyConditionEffectSet* set, int lateWalk, int32_t alpha = 255);
    // Takes an item off the deferred list when it is on it.
    void RemoveDeferred(const void* item);
    // Effect objects of the effect root as carriers.
    void WalkEffectObjects(int lateWalk);
    // The rules for an item effect worn by a character or a unit of type 0.
    void WalkItemEffect(CEffectObject* object, CObject3D* owner, int lateWalk);
    // True when the object is one of the unit's mount objects.
    static bool IsMountEffectOfUnit(const CEffectObject* object, const CObject3D* unit);

    // --- the scene's carriers, called by their owners' walks in the walk order ---
    // A visible map object's set, while the camera eye is nearer than the object's mesh
    // radius plus the view distance.
    void VisitMapObjectSet(CBodyConditionEffectSet* set, const Vec3& position, float meshRadius, float viewDistance,
                           int lateWalk);
    // An event object's set: always in the first walk; in the late walk in the open field
    // only while its centre passes the frustum test with the object's mesh radius.
    void VisitEventObjectSet(CBodyConditionEffectSet* set, const Vec3& centre, float meshRadius, int lateWalk);
    // The own craft outside character mode: its body set (first walk: not in first-person
    // view, and as a pair with its alpha while that is below 255), then its skill sets, then
    // its weapon objects' sets.
    void VisitOwnCraftSets(const OwnCraftEffectSets& sets, int lateWalk);
    // Another unit (a character outside character mode, or a monster): its body set, then
    // the sets of its skill effect list, each drawn, or while the unit's alpha is below 255
    // handed to the translucent list with that alpha.
    void VisitUnitSets(CBodyConditionEffectSet* body, const CSkillEffectList* skills, int32_t alpha, int lateWalk);
    // The sun's set in game states 7 and 8, unless the weather is 2, 4 or 16 or the own
    // craft's map has no sun.
    void VisitSunSet(CBodyConditionEffectSet* set, int32_t weather, bool mapHasSun, int lateWalk);

    IEffectDevice* device = nullptr;        // not owned; null draws and loads nothing
    std::string resourceRoot;               // prefix of the archive paths ("" = working folder)
    // The effect folder that mesh names are read from; the application fills it from its
    // resource folder text (empty: the usual ".\Res-Eff\").
    std::string effectFolder;
    CNodeBase* effectRoot = nullptr;        // the application's effect-object root
    std::vector<CarrierWalk> carrierWalks;  // other carriers, in walk order
    EffectSetList ownSetList;
    EffectSetList* effectSetList = &ownSetList;  // the scene's list when it has one
    std::vector<EffectDrawItem*> deferred;
    int32_t occlusionTest = 0;
    uint8_t scratchLight[104] = {};

private:
    void ReleaseTextures();
    void ReleaseMeshes();
    void ReleaseQuads();
    void RenderSetPass(CBodyConditionEffectSet* set, int translucent, int32_t alpha, bool late);

    void* sheetQuads_[kSheetQuads] = {};
    std::unique_ptr<CGameData> spriteTextures_;
    std::unique_ptr<CGameData> definitions_;
    std::unique_ptr<CGameData> objectInfo_;
    float sweepCountdown_ = kSweepSeconds;
    void* textures_[kTextureSlots] = {};
    int32_t textureStates_[kTextureSlots] = {};
    std::map<std::string, int> textureMap_;
    std::map<std::string, EffectMesh*> meshes_;
    std::vector<std::string> pendingMeshes_;
};

extern CEffectManager* g_pEffectManager;
