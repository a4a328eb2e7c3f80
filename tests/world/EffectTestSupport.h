#pragma once
// Fakes and fixture archives for the effect tests: a device that records what it is
// asked to make and draw, and an effect manager over archives written in a private
// folder.
#include "world/EffectDefinition.h"
#include "world/EffectDevice.h"
#include "world/EffectManager.h"
#include "world/ObjectInfoFormat.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

class FakeEffectDevice : public IEffectDevice {
public:
    struct Buffer {
        std::vector<uint8_t> bytes;
    };
    struct Call {
        std::string what;
        const void* item;
        int translucent;
        int alpha;
    };

    void* CreateTexture(const void* bytes, size_t size) override;
    void ReleaseTexture(void* texture) override;
    bool LoadMesh(CGameData* archive, EffectMesh* mesh) override;
    void ReleaseMesh(EffectMesh* mesh) override;
    void* CreateVertexBuffer(const void* data, size_t bytes) override;
    bool FillVertexBuffer(void* buffer, const void* data, size_t bytes) override;
    void ReleaseVertexBuffer(void* buffer) override;
    bool CheckSphere(const Vec3& centre, float radius) override;
    void DrawMeshEffect(CMeshEffect* mesh, int translucent, int alpha) override;
    void DrawSprite(CSpriteEffect* sprite) override;
    void DrawParticleSystem(CParticleSystem* system) override;
    void DrawParticleMesh(CMeshEffect* child, CParticle* particle) override;
    void DrawDeferredBillboard(CParticleSystem* system, CParticle* particle) override;
    void DrawTrail(CTrailEffect* trail) override;
    void DrawTrailSegment(CTrailSegment* segment) override;

    int liveTextures = 0;
    int liveBuffers = 0;
    int liveMeshes = 0;
    int meshLoads = 0;
    int failBuffersAfter = -1;   // buffers made before creation starts failing (-1 never)
    int buffersMade = 0;
    bool everythingVisible = true;
    float hiddenRadius = -1.0f;   // spheres of this radius are out of view
    int meshTextureCount = 3;
    float meshRadius = 4.0f;
    std::vector<Call> calls;
};

// Bytes of one effectInfo entry: the 12-byte header and the block.
template <typename Block>
std::vector<uint8_t> EffectEntry(int kind, const Block& block)
{
    std::vector<uint8_t> bytes(12 + sizeof(Block), 0);
    std::memcpy(bytes.data() + 8, &kind, 4);
    std::memcpy(bytes.data() + 12, &block, sizeof(Block));
    return bytes;
}

// A private folder with the three archives; the manager reads them and uses the fake.
class EffectFixture {
public:
    EffectFixture();
    ~EffectFixture();

    void AddDefinition(const std::string& name, const std::vector<uint8_t>& bytes) { definitions_[name] = bytes; }
    void AddObjectInfo(const std::string& name, const std::vector<uint8_t>& bytes) { objectInfo_[name] = bytes; }
    void AddTexture(const std::string& name, const std::string& bytes) { textures_[name] = bytes; }
    // A mesh archive of the effect folder (its bytes are not looked at by the fake).
    void AddMeshFile(const std::string& name);
    // Writes the archives and opens them in the manager (device objects restored).
    void Open();

    std::string folder;
    FakeEffectDevice device;
    std::unique_ptr<CEffectManager> manager;

private:
    std::map<std::string, std::vector<uint8_t>> definitions_;
    std::map<std::string, std::vector<uint8_t>> objectInfo_;
    std::map<std::string, std::string> textures_;
};

MeshEffectDefinition MeshBlock(const char* meshName, int blend, int depthTest);
SpriteEffectDefinition SpriteBlock(int layout, int depthTest, const char* texture);
ParticleEffectDefinition ParticleBlock(int perEmission, float every, float life, float period);
TrailEffectDefinition TrailBlock(int segments, float seconds);
