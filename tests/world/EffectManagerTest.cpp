// The effect manager: definitions by their first eight characters, the sprite-texture
// and mesh caches with their sweep, the sheet quads, and the split of effects into the
// three passes, over archives written here and a fake device.
#include "EffectTestSupport.h"

#include "core/services/ArchiveWriter.h"
#include "world/BodyConditionEffectSet.h"
#include "world/EffectContext.h"
#include "world/EffectObject.h"
#include "world/MeshEffect.h"
#include "world/Object3D.h"
#include "world/Particle.h"
#include "world/ParticleSystem.h"
#include "world/SheetQuadLayout.h"
#include "world/SpriteEffect.h"
#include "world/TrailEffect.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cstring>
#include <string>

namespace {

// Both vectors of a record are zero throughout these tests, which leaves effects at the place of
// their object.
const float kZero[3] = {0.0f, 0.0f, 0.0f};

// Pads to the eight digits of an entry name, so the number 6700000 becomes "06700000" and matches
// the entries of the texture archive.
std::string Name(int n)
{
    char b[16];
    std::snprintf(b, sizeof(b), "%08d", n);
    return b;
}

TEST(EffectManager, DefinitionsAreFoundByTheirFirstEightCharacters)
{
    EffectFixture f;
    f.AddDefinition("06400125", EffectEntry(1, SpriteBlock(0, 1, "06700001")));
    f.Open();
    // Zeroing both first matters for the memcmp below, which compares whole objects: bytes that a
    // lookup did not write would otherwise hold chance values.
    SpriteEffectDefinition a = {}, b = {};
    EXPECT_EQ(f.manager->GetEffectDefinition("06400125.eff", 1, &a), 1);
    EXPECT_EQ(f.manager->GetEffectDefinition("06400125", 1, &b), 1);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(a)), 0);
    EXPECT_STREQ(a.texture1, "06700001");
    uint8_t untouched[652];
    // The pattern makes a write visible. A refused lookup must leave the caller's buffer as it
    // was, so code that ignores the result does not find half a definition there.
    std::memset(untouched, 0xAB, sizeof(untouched));
    // Kinds run from 0 to 3, so these are the two just above the range and one below it. The entry
    // itself exists, which leaves the kind as the sole reason to refuse.
    for (int kind : {4, 5, -1}) {
        EXPECT_EQ(f.manager->GetEffectDefinition("06400125", kind, untouched), EFFECT_KIND_NONE) << kind;
        EXPECT_EQ(untouched[0], 0xAB);
    }
    EXPECT_EQ(f.manager->GetEffectDefinition("06400126", 1, untouched), EFFECT_KIND_NONE);
    EXPECT_NE(f.manager->FindDefinitionEntry("06400125.eff"), nullptr);
    // Definitions and object info are looked up separately: a name known as a definition is not
    // found as object info.
    EXPECT_EQ(f.manager->FindObjectInfoEntry("06400125"), nullptr);
}

TEST(EffectManager, SpriteTextureCacheHoldsAHundredAndSweepsUnusedOnes)
{
    EffectFixture f;
    // One texture more than the cache has slots, so the last one can be refused for lack of room
    // and not for a missing entry.
    for (int i = 0; i < 101; ++i)
        f.AddTexture(Name(6700000 + i), "image");
    f.AddTexture("06799999", "bad");
    f.Open();
    EXPECT_EQ(f.manager->GetSpriteTexture(""), -1);
    EXPECT_EQ(f.manager->GetSpriteTexture(nullptr), -1);
    EXPECT_EQ(f.manager->GetSpriteTexture("06799999"), -1) << "a texture the device refuses";
    EXPECT_EQ(f.manager->GetSpriteTexture("06711111"), -1) << "no entry";
    // Slots are handed out in order from 0. That this still starts at 0 shows that the four failed
    // lookups above did not use up a slot.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(f.manager->GetSpriteTexture(Name(6700000 + i).c_str()), i);
    EXPECT_EQ(f.manager->GetSpriteTexture(Name(6700100).c_str()), -1) << "the 101st while 100 are loaded";
    EXPECT_EQ(f.device.liveTextures, 100);
    // State 2 means loaded but not drawn since the last sweep, state 3 means drawn.
    // GetSpriteTexture gives 2 to a new texture, UseTexture raises it to 3, and the sweep works
    // from the difference.
    EXPECT_EQ(f.manager->TextureState(5), 2);

    // Slot 5 is drawn; a second lookup does not touch its state.
    ASSERT_NE(f.manager->UseTexture(5), nullptr);
    EXPECT_EQ(f.manager->TextureState(5), 3);
    EXPECT_EQ(f.manager->GetSpriteTexture(Name(6700005).c_str()), 5);
    EXPECT_EQ(f.manager->TextureState(5), 3);

    // The seconds passed in are added up over calls: 299 leaves the sweep one second away, and the
    // next call completes the 300.
    f.manager->UpdateCaches(299.0f);
    EXPECT_EQ(f.device.liveTextures, 100) << "no sweep before 300 s";
    f.manager->UpdateCaches(1.0f);
    EXPECT_EQ(f.device.liveTextures, 1) << "every texture not drawn since the last sweep goes";
    // The sweep lowers a drawn texture from 3 to 2 instead of freeing it. Unless it is drawn
    // again, the following sweep finds it at 2 and lets it go.
    EXPECT_EQ(f.manager->TextureState(5), 2);
    EXPECT_FLOAT_EQ(f.manager->SweepCountdown(), 300.0f);
    // This is the name that was refused while the cache was full. The lowest free slot is taken,
    // so an index kept from before a sweep may now stand for another texture.
    EXPECT_EQ(f.manager->GetSpriteTexture(Name(6700100).c_str()), 0) << "a freed slot is reused";
    f.manager->UpdateCaches(300.0f);
    EXPECT_EQ(f.device.liveTextures, 0) << "drawn once, then not for a whole period";
    // Slot 5 is not kept for its old name: the texture now goes to slot 0, so callers have to look
    // the index up again.
    EXPECT_EQ(f.manager->GetSpriteTexture(Name(6700005).c_str()), 0) << "a swept name loads again";
}

TEST(EffectManager, MeshesLoadInTheNextFrameOnceAndOnlyFromTheEffectFolder)
{
    EffectFixture f;
    f.AddMeshFile("06600002.obj");
    f.Open();
    EXPECT_EQ(f.manager->GetMesh(""), nullptr);
    EXPECT_EQ(f.manager->GetMesh("06600002.obj"), nullptr) << "missing in the frame that first asks";
    EXPECT_EQ(f.manager->GetMesh("06600002.obj"), nullptr);
    EXPECT_EQ(f.manager->GetMesh("missing.obj"), nullptr);
    // Two requests for the same name and one for the missing file are queued. The empty name is
    // turned away at once, and duplicates are sorted out when loading, not when asking.
    EXPECT_EQ(f.manager->PendingMeshCount(), 3u);
    f.manager->UpdateCaches(0.016f);
    EXPECT_EQ(f.manager->PendingMeshCount(), 0u);
    EXPECT_EQ(f.device.meshLoads, 1) << "asked twice in one frame, loaded once; a missing file adds nothing";
    EffectMesh* mesh = f.manager->GetMesh("06600002.obj");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->useState, 2);
    EXPECT_EQ(mesh->textureCount, 3);

    // Names that would leave the effect folder never load.
    f.manager->LoadMesh("..\\Res-Eff\\06600002.obj");
    f.manager->LoadMesh("sub/06600002.obj");
    EXPECT_EQ(f.device.meshLoads, 1);

    // Never drawn: freed by the sweep. Drawn: kept until the device objects go.
    f.manager->UpdateCaches(300.0f);
    EXPECT_EQ(f.manager->MeshCount(), 0u);
    EXPECT_EQ(f.device.liveMeshes, 0);
    // After the sweep the mesh is unknown again, so this lookup returns null but also queues the
    // name, which the next UpdateCaches loads.
    EXPECT_EQ(f.manager->GetMesh("06600002.obj"), nullptr);
    f.manager->UpdateCaches(0.0f);
    // Setting state 3 stands in for a draw. Unlike a texture, which falls back to 2, a mesh once
    // drawn survives the two sweeps that follow.
    f.manager->GetMesh("06600002.obj")->useState = 3;
    f.manager->UpdateCaches(300.0f);
    f.manager->UpdateCaches(300.0f);
    EXPECT_EQ(f.manager->MeshCount(), 1u);
    f.manager->DeleteDeviceObjects();
    EXPECT_EQ(f.manager->MeshCount(), 0u);
    EXPECT_EQ(f.device.liveMeshes, 0);
}

// The effect folder comes from the application's resource text when it gives one.
TEST(EffectManager, MeshesLoadFromTheFolderTheApplicationNames)
{
    EffectFixture f;
    f.AddMeshFile("06600002.obj");
    {
        // The second mesh file is written straight into another folder. Each folder now holds one
        // name that the other lacks, so a load that succeeds tells which folder was searched.
        CArchiveWriter w;
        w.AddEntry("mesh", std::string("xof 0303txt 0032"));
        std::filesystem::create_directories(f.folder + "Effects");
        ASSERT_TRUE(w.WriteFile(f.folder + "Effects/06600005.obj"));
    }
    f.Open();
    f.manager->effectFolder = ".\\Effects\\";
    f.manager->LoadMesh("06600002.obj");
    f.manager->LoadMesh("06600005.obj");
    // Of the two requests just the one in the named folder loads. The usual folder is not tried as
    // a fallback, although 06600002.obj exists there.
    EXPECT_EQ(f.device.meshLoads, 1);
    EXPECT_EQ(f.manager->MeshCount(), 1u);
    f.manager->effectFolder.clear();
    f.manager->LoadMesh("06600002.obj");
    EXPECT_EQ(f.device.meshLoads, 2) << "an empty folder text is the usual effect folder";
    f.manager->DeleteDeviceObjects();
}

TEST(EffectManager, SheetQuadsComeAndGoWithTheDevice)
{
    EffectFixture f;
    f.Open();
    // One quad for each frame of each sheet layout: 4 + 8 + 16 + 2 + 1 = 31.
    EXPECT_EQ(f.device.liveBuffers, 31);
    // Quad 3 is the 2x2 sheet's frame 0: u 0..0.5, v 0.5 at the bottom, 0 at the top.
    const auto* quad = static_cast<FakeEffectDevice::Buffer*>(f.manager->SheetQuad(3));
    ASSERT_NE(quad, nullptr);
    // Four vertices of 24 bytes each. The size is asserted first because the copy below reads 96
    // bytes whatever the buffer holds.
    ASSERT_EQ(quad->bytes.size(), 96u);
    SheetQuadVertex v[4];
    std::memcpy(v, quad->bytes.data(), 96);
    EXPECT_FLOAT_EQ(v[0].x, -0.5f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);
    EXPECT_FLOAT_EQ(v[1].v, 0.0f);
    EXPECT_FLOAT_EQ(v[3].u, 0.5f);
    EXPECT_EQ(v[2].colour, 0xFFFFFFFFu);
    f.manager->InvalidateDeviceObjects();
    // The quads must be gone before the device is reset. Until they are restored SheetQuad answers
    // null, so callers have to be ready for that.
    EXPECT_EQ(f.device.liveBuffers, 0);
    EXPECT_EQ(f.manager->SheetQuad(3), nullptr);
    EXPECT_EQ(f.manager->RestoreDeviceObjects(), 0) << "after a reset the quads come back";
    EXPECT_EQ(f.device.liveBuffers, 31);
    f.manager->InvalidateDeviceObjects();
    // Ten more buffers succeed and then the device refuses, so the failure falls in the middle of
    // the 31 quads and not at the first. Restoring reports it with a negative result, where 0
    // means success.
    f.device.failBuffersAfter = f.device.buffersMade + 10;
    EXPECT_LT(f.manager->RestoreDeviceObjects(), 0) << "a buffer that cannot be made fails the step";
}

// One entry with one effect record of each setting, for the pass table.
struct PassCase {
    const char* what;
    int kind;
    // Set for meshes alone; the other kinds are built without it, and their rows carry 1 because
    // they behave as blended in this table.
    int blend;
    int depthTest;
    const char* expectedFirst;     // drawn in the first walk ("" none)
    // Whether the first walk puts the effect on the deferred list, which RenderDeferredEffects
    // then draws and empties.
    bool deferred;
    const char* expectedLate;      // drawn in the late walk ("" none)
};

TEST(EffectPasses, EachSettingLandsInItsPass)
{
    // An unblended mesh is drawn at once, with or without a depth test. For everything else the
    // depth test decides: with it the effect is deferred, without it the effect waits for the late
    // walk. Each row therefore names exactly one place where drawing happens.
    const PassCase cases[] = {
        {"mesh, blending off, depth on", 0, 0, 1, "mesh", false, ""},
        {"mesh, blending off, depth off", 0, 0, 0, "mesh", false, ""},
        {"mesh, blending on, depth on", 0, 1, 1, "", true, ""},
        {"mesh, blending on, depth off", 0, 1, 0, "", false, "mesh"},
        {"sprite, depth on", 1, 1, 1, "", true, ""},
        {"sprite, depth off", 1, 1, 0, "", false, "sprite"},
        {"particles, depth on", 2, 1, 1, "", true, ""},
        {"particles, depth off", 2, 1, 0, "", false, "particles"},
        {"trail, depth on", 3, 1, 1, "", true, ""},
        {"trail, depth off", 3, 1, 0, "", false, "trail"},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.what);
        EffectFixture f;
        switch (c.kind) {
        case 0: f.AddDefinition("06500001", EffectEntry(0, MeshBlock("06600002.obj", c.blend, c.depthTest))); break;
        case 1: f.AddDefinition("06500001", EffectEntry(1, SpriteBlock(0, c.depthTest, "06700001"))); break;
        case 2: {
            // The period and life of 1 s are far longer than the single tick below, so particles
            // exist when the passes run.
            ParticleEffectDefinition d = ParticleBlock(2, 0.05f, 1.0f, 1.0f);
            d.depthTest = c.depthTest;
            f.AddDefinition("06500001", EffectEntry(2, d));
            break;
        }
        default: {
            TrailEffectDefinition d = TrailBlock(4, 0.05f);
            d.depthTest = c.depthTest;
            f.AddDefinition("06500001", EffectEntry(3, d));
            break;
        }
        }
        CObjectInfoEntryWriter w;
        w.AddCondition(2);
        w.AddEffect(c.kind, "06500001.eff", kZero, kZero);
        f.AddObjectInfo("01100001", w.Build());
        f.Open();
        g_effectContext = EffectContext();
        // Tick on the node tree takes no time argument; the effects read it from the context. 0.06
        // s is just over the 0.05 s interval of both the particles and the trail, so one tick
        // gives either something to draw.
        g_effectContext.elapsed = 0.06f;
        CNodeBase root;
        f.manager->effectRoot = &root;
        // The object number, padded to eight digits, is the name of the object-info entry added
        // above.
        root.AddChild(new CEffectObject(1100001, 0.0f, 0.0f, 0.0f));
        root.Tick();  // particles emit, the trail lays a segment
        ASSERT_NE(root.firstChild, nullptr);

        f.manager->CollectEffects();
        // The first call is enough to tell the kind. An effect may need several draws, as the two
        // particles do, so the number of calls is not compared.
        std::string first = f.device.calls.empty() ? "" : f.device.calls[0].what;
        EXPECT_EQ(first, c.expectedFirst);
        EXPECT_EQ(!f.manager->deferred.empty(), c.deferred);
        // The record of calls is cleared between the passes, so a draw is credited to the pass
        // that made it.
        f.device.calls.clear();
        f.manager->RenderDeferredEffects();
        EXPECT_TRUE(f.manager->deferred.empty());
        EXPECT_EQ(!f.device.calls.empty(), c.deferred);
        f.device.calls.clear();
        f.manager->WalkEffectObjects(1);
        std::string late = f.device.calls.empty() ? "" : f.device.calls[0].what;
        EXPECT_EQ(late, c.expectedLate);
        // The root is a local that is destroyed before the fixture, so the manager has to drop its
        // pointer while the root still exists.
        f.manager->effectRoot = nullptr;
    }
}

TEST(EffectPasses, DeferredListIsEmptiedUndrawnOutsideTheWorldStatesAndAlphaZeroHides)
{
    EffectFixture f;
    f.AddDefinition("06500001", EffectEntry(1, SpriteBlock(0, 1, "06700001")));
    CObjectInfoEntryWriter w;
    w.AddCondition(2);
    w.AddEffect(1, "06500001.eff", kZero, kZero);
    f.AddObjectInfo("01100001", w.Build());
    f.Open();
    g_effectContext = EffectContext();
    CNodeBase root;
    f.manager->effectRoot = &root;
    root.AddChild(new CEffectObject(1100001, 0.0f, 0.0f, 0.0f));
    // The order mixes states that draw with states that do not, so an entry left over from an
    // undrawn state would show in the next round's list size of 1.
    for (int state : {6, 2, 5, 1, 3, 4, 7, 8, 9}) {
        g_effectContext.gameState = state;
        f.device.calls.clear();
        f.manager->CollectEffects();
        // Collecting does not depend on the state. Whether the deferred effects are drawn is
        // decided in RenderDeferredEffects, which empties the list either way.
        ASSERT_EQ(f.manager->deferred.size(), 1u);
        f.manager->RenderDeferredEffects();
        EXPECT_TRUE(f.manager->deferred.empty()) << state;
        // Drawn in states 1, 3, 4 and 7 to 9; states 2, 5 and 6 throw the list away.
        const bool drawn = state == 1 || state == 3 || state == 4 || state >= 7;
        EXPECT_EQ(f.device.calls.size(), drawn ? 1u : 0u) << state;
    }
    // A record whose stored alpha is 0 stays out of the deferred pass.
    CEffectObject* object = static_cast<CEffectObject*>(root.firstChild);
    f.manager->CollectEffects();
    // The alpha is cleared after collecting, so the effect is already on the list and has to be
    // skipped when drawing. The loop above ended in state 9, which draws, so the state is not what
    // hides it.
    object->effectSet->FindCondition(2)->effects[0]->alpha = 0;
    f.device.calls.clear();
    f.manager->RenderDeferredEffects();
    EXPECT_TRUE(f.device.calls.empty());
    // A translucent carrier's set goes to the late list with its alpha, in both walks.
    f.manager->VisitCarrierSet(object->effectSet, 0, 100);
    f.manager->VisitCarrierSet(object->effectSet, 1, 100);
    // One pair from each walk: a translucent set is put off whichever walk meets it, and the alpha
    // is stored beside the set for the later drawing.
    ASSERT_EQ(f.manager->effectSetList->size(), 2u);
    EXPECT_EQ((*f.manager->effectSetList)[0].second, 100);
    // The alpha was 0 from the step above, so the 100 found in the record can only have come from
    // this call.
    f.manager->RenderEffectSet(object->effectSet, 1, 100);
    EXPECT_EQ(object->effectSet->FindCondition(2)->effects[0]->alpha, 100) << "the unit's alpha reaches the record";
    f.manager->effectRoot = nullptr;
}

TEST(EffectPasses, OpenFieldCullsBySphereElsewhereNot)
{
    EffectFixture f;
    f.AddDefinition("06500001", EffectEntry(1, SpriteBlock(0, 1, "06700001")));
    CObjectInfoEntryWriter w;
    w.AddCondition(2);
    w.AddEffect(1, "06500001.eff", kZero, kZero);
    f.AddObjectInfo("01100001", w.Build());
    f.Open();
    g_effectContext = EffectContext();
    CNodeBase root;
    f.manager->effectRoot = &root;
    root.AddChild(new CEffectObject(1100001, 0.0f, 0.0f, 0.0f));
    // The device now reports every sphere as outside the view, so whether an effect gets through
    // shows whether the test was asked at all.
    f.device.everythingVisible = false;
    g_effectContext.gameState = 7;
    f.manager->CollectEffects();
    EXPECT_TRUE(f.manager->deferred.empty());
    // With the same device answer, state 3 collects the effect that state 7 has just left out.
    g_effectContext.gameState = 3;
    f.manager->CollectEffects();
    EXPECT_EQ(f.manager->deferred.size(), 1u);
    // The entry points to an effect that goes with the root, so the list is emptied before the
    // objects are destroyed.
    f.manager->deferred.clear();
    f.manager->effectRoot = nullptr;
}

// What the item-effect hooks answer in the table below.
struct ItemOwnerState {
    // The defaults describe an ordinary owner: visible, opaque, not on foot and of a matching
    // influence. A case changes just the value it is about.
    bool shown = true;
    int32_t alpha = 255;
    bool characterMode = false;
    bool influenceAllows = true;
};
// The hooks are lambdas without captures, so they read the owner's state from this global. A case
// has to be copied here before the walks run.
ItemOwnerState g_itemOwner;

// An item effect worn by another character goes by the owner's state: on foot only mounts
// 6, 8 and 9 show (handed to the first pass in both walks); a translucent owner's mount
// goes to the late list in both walks; a hidden owner, or one without a body set (except
// for the 78xxxxx group), shows nothing; the late walk honours the influence rule.
TEST(EffectPasses, ItemEffectsOfCharactersFollowTheirOwnersState)
{
    struct Case {
        const char* what;
        int32_t number;
        int slot;
        bool bodySet;
        ItemOwnerState state;
        int depthTest;
        // Expected results per walk: effects on the deferred list, pairs on the late list, and for
        // the late walk also the draw calls made directly.
        size_t firstDeferred, lateDeferred, firstPairs, latePairs, lateDraws;
    };
    const ItemOwnerState plain;
    ItemOwnerState hidden, translucent, onFoot, onFootHidden, foreign;
    hidden.shown = false;
    translucent.alpha = 100;
    onFoot.characterMode = true;
    onFootHidden.characterMode = true;
    onFootHidden.shown = false;
    foreign.influenceAllows = false;
    // 7100010 and 7810010 lead to a sprite with depth test, which is deferred, and 7100020 to one
    // without, which the late walk draws. The same mount thus gives 1 in the first walk or 1 late
    // draw, and a rule that hides it turns that into 0.
    const Case cases[] = {
        {"worn weapon", 7100010, kMountPrimary0, true, plain, 1, 1, 0, 0, 0, 0},
        {"no body set", 7100010, kMountPrimary0, false, plain, 1, 0, 0, 0, 0, 0},
        {"no body set, 78xxxxx", 7810010, kMountPrimary0, false, plain, 1, 1, 0, 0, 0, 0},
        {"owner hidden", 7100010, kMountPrimary0, true, hidden, 1, 0, 0, 0, 0, 0},
        {"translucent owner's mount", 7100010, kMountPrimary0, true, translucent, 1, 0, 0, 1, 1, 0},
        {"on foot, mount 6", 7100010, kMountType6, true, onFoot, 1, 1, 1, 0, 0, 0},
        {"on foot, mount 9", 7100010, kMountType9, true, onFoot, 1, 1, 1, 0, 0, 0},
        {"on foot, weapon mount", 7100010, kMountPrimary0, true, onFoot, 1, 0, 0, 0, 0, 0},
        {"on foot, hidden", 7100010, kMountType8, true, onFootHidden, 1, 0, 0, 0, 0, 0},
        {"late effect, influence matches", 7100020, kMountPrimary0, true, plain, 0, 0, 0, 0, 0, 1},
        {"late effect, other influence", 7100020, kMountPrimary0, true, foreign, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EffectFixture f;
        f.AddDefinition("06500001", EffectEntry(1, SpriteBlock(0, 1, "06700001")));
        f.AddDefinition("06500002", EffectEntry(1, SpriteBlock(0, 0, "06700001")));
        for (const char* entry : {"07100010", "07810010", "07100020"}) {
            CObjectInfoEntryWriter w;
            w.AddCondition(2);
            // Of the three entries just 07100020 gets the definition without a depth test.
            w.AddEffect(1, std::strcmp(entry, "07100020") == 0 ? "06500002.eff" : "06500001.eff", kZero, kZero);
            f.AddObjectInfo(entry, w.Build());
        }
        f.Open();
        g_effectContext = EffectContext();
        g_itemOwner = c.state;
        g_effectContext.hooks.unitShown = [](const CObject3D*) { return g_itemOwner.shown; };
        g_effectContext.hooks.unitAlpha = [](const CObject3D*) { return g_itemOwner.alpha; };
        g_effectContext.hooks.inCharacterMode = [](const CObject3D*) { return g_itemOwner.characterMode; };
        g_effectContext.hooks.influenceAllows = [](const CObject3D*) { return g_itemOwner.influenceAllows; };
        CObject3D owner;
        owner.objectType = 2;
        CBodyConditionEffectSet body;
        // The owner borrows a local set or has none. Without one a worn item shows nothing, apart
        // from the 78xxxxx group, which does not need it.
        owner.effectSet = c.bodySet ? &body : nullptr;
        CNodeBase root;
        f.manager->effectRoot = &root;
        CEffectObject* item = new CEffectObject(&owner, c.number, 0.0f, 0.0f, 0.0f);
        root.AddChild(item);
        ASSERT_NE(item->effectSet, nullptr);
        // The item knows its owner, and the owner has to list it in the matching slot as well,
        // since the slot number decides what shows on foot.
        owner.mountObjects[c.slot] = item;

        f.manager->effectSetList->clear();
        f.manager->WalkEffectObjects(0);
        EXPECT_EQ(f.manager->deferred.size(), c.firstDeferred);
        EXPECT_EQ(f.manager->effectSetList->size(), c.firstPairs);
        // Both lists are emptied between the walks, so the late counts contain nothing from the
        // first walk.
        f.manager->deferred.clear();
        f.manager->effectSetList->clear();
        f.device.calls.clear();
        f.manager->WalkEffectObjects(1);
        EXPECT_EQ(f.manager->deferred.size(), c.lateDeferred);
        EXPECT_EQ(f.manager->effectSetList->size(), c.latePairs);
        EXPECT_EQ(f.device.calls.size(), c.lateDraws);
        f.manager->deferred.clear();
        // The owner outlives both the item, which goes with the root, and the body set. Its
        // pointers are cleared here so that it does not refer to either once they are destroyed.
        owner.mountObjects[c.slot] = nullptr;
        owner.effectSet = nullptr;
        f.manager->effectRoot = nullptr;
        // This also removes the hooks, so later tests do not get their answers from the last owner
        // set here.
        g_effectContext = EffectContext();
    }
}

}  // namespace

