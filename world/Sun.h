#pragma once
// The sun: kept far away against the scene's sun light, it carries the sun's effect set,
// places the ten lens-flare elements on the line from the sun through the middle of the
// view with a brightness that falls off away from the own craft, and draws the flare only
// when neither a map object nor the terrain hides it.
#include "world/NodeBase.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9math.h>

#include <cstdint>

class CBodyConditionEffectSet;
class CLensFlare;

class CSun : public CNodeBase {
public:
    static constexpr int kElements = 10;
    static constexpr uint32_t kEffectNumber = 1100047;

    CSun();
    ~CSun() override;

    void Tick() override;
    // The node's own draw is the node base's (the sun has no children); the scene's render
    // draws the flare through this.
    void RenderFlare();
    void LoadEffectSet(const char* name);

    // True when the sun's screen point lies within 300 pixels around the screen and in
    // front of the eye (the elements are placed and the flare may be drawn).
    bool OnScreen() const;
    static bool InFlareRange(int x, int y, int depth, int width, int height);
    // The flare brightness for the sun `k` pixels from the own craft on screen: 0.5 at 0,
    // falling to 0 at half the screen diagonal.
    static float BrightnessAt(float k, int width, int height);
    // The glow size for the sun `c` pixels from the screen centre: 100 there, 30 from half
    // the diagonal on.
    static float GlowSizeAt(float c, int width, int height);
    // The map objects of the visible set or the terrain lie between the eye and the sun.
    bool Hidden() const;

    D3DXVECTOR3 position{0, 0, 0};
    CLensFlare* lensFlare = nullptr;
    int32_t screenX = 0, screenY = 0, screenDepth = 0;
    D3DXVECTOR3 elementPositions[kElements] = {};
    float elementSizes[kElements] = {8.0f, 13.0f, 4.0f, 2.0f, 9.5f, 6.0f, 4.0f, 14.0f, 6.0f, 3.0f};
    uint8_t elementTextures[kElements] = {2, 1, 3, 2, 2, 1, 0, 4, 3, 0};
    float flareBrightness = 0.5f;
    D3DXMATRIX worldMatrix;
    uint64_t conditionMask = 10;
    CBodyConditionEffectSet* effectSet = nullptr;
    // The glow size of the sun's effects: while the sun is on screen 100 at the screen
    // centre down to 30 half a diagonal away; 30 while it is away from the screen.
    float glowSize = 30.0f;
    // Writes the glow size into every running mesh, sprite and particle effect of the set
    // (their glow-size word, as a whole number).
    static void HandOutGlowSize(CBodyConditionEffectSet& set, float glow);

private:
    D3DXVECTOR3 SunDirection() const;
    D3DXVECTOR3 Eye() const;
    int Width() const;
    int Height() const;
};
