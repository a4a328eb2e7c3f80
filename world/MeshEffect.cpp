/*
 * Advances one effect's clocks: animation time, texture frame, colour and billboard spin, until
 * the colour step ends the effect. The definition must be filled before Start, which takes the
 * first animation time from it; Tick then also counts the definition's colour delay down in place,
 * so Start does not rewind that. The mesh is looked up by name at each use and its pointer is not
 * stored.
 */
#include "world/MeshEffect.h"

#include "core/services/GameRules.h"
#include "world/BodyConditionEffectSet.h"
#include "world/EffectColour.h"
#include "world/EffectManager.h"

CMeshEffect::CMeshEffect()
{
    kindTag = 0;
}

void CMeshEffect::Start()
{
    word = 0;
    animationTime = definition.animationMin;
    frame = 0;
    frameCount = -1;
    updateCountdown = 0.0f;
    frameTimer = 0.0f;
    spinAngle = 0.0f;
    spinTimer = 0.0f;
    if (record != nullptr) {
        const float* range = record->file.randomRange;
        if (range[0] != 0.0f || range[1] != 0.0f) {
            randomAngle[0] = RandomInRange(range[0], range[1]);
            randomAngle[1] = RandomInRange(range[0], range[1]);
        }
    }
}

EffectMesh* CMeshEffect::Mesh() const
{
    if (g_pEffectManager == nullptr)
        return nullptr;
    return g_pEffectManager->GetMesh(definition.meshName);
}

void CMeshEffect::InitDeviceObjects()
{
    if (definition.meshName[0] == '\0')
        return;
    if (EffectMesh* mesh = Mesh())
        frameCount = mesh->textureCount;
}

int CMeshEffect::Tick(float dt)
{
    updateCountdown -= dt;
    // An update leaves the countdown at 0, so the next positive dt passes here, while a dt of 0
    // changes nothing.
    if (!(updateCountdown < 0.0f))
        return 1;
    const int mode = definition.animationMode;
    EffectMesh* mesh = definition.meshName[0] != '\0' ? Mesh() : nullptr;
    if ((mode == 1 || mode == 2) && frameCount == -1 && mesh != nullptr)
        frameCount = mesh->textureCount;
    if (mode == 0 || mode == 2) {
        animationTime += dt * definition.animationSpeed;
        const float lo = definition.animationMin, hi = definition.animationMax;
        // Two limits of 0 leave the time unbounded. Otherwise the overshoot is dropped: in a
        // window of 1 to 3, a time of 3.2 becomes 1, not 1.2, or 3 when held.
        if (lo != 0.0f || hi != 0.0f) {
            if (animationTime < lo)
                animationTime = lo;
            else if (animationTime > hi)
                animationTime = definition.holdAtMax ? hi : lo;
        }
    }
    // Frames step only once the mesh's texture count is known: a frame counted while it
    // was unknown would run past the textures.
    if ((mode == 1 || mode == 2) && frameCount > 0) {
        frameTimer += dt;
        // At most one frame is stepped per call, however long dt is. With 4 textures, frame 3 is
        // followed by 0 when looping and otherwise stays 3.
        if (frameTimer > definition.frameSeconds) {
            ++frame;
            if (frame >= frameCount)
                frame = definition.framesLoop ? 0 : frameCount - 1;
            frameTimer = 0.0f;
        }
    }
    if (frame < 1)
        frame = 0;
    definition.colourDelay -= dt;
    if (definition.colourDelay <= 0.0f &&
        !StepEffectColour(definition.colour, definition.colourRates, &definition.bounceCount, dt))
        return 0;
    if (record != nullptr && record->file.billboard && record->file.spinInterval > 0.0f) {
        spinTimer += dt;
        if (spinTimer > record->file.spinInterval) {
            spinTimer = 0.0f;
            spinAngle += record->file.spinStep;
        }
    }
    updateCountdown = 0.0f;
    if (mesh != nullptr)
        radius = mesh->radius;
    return 1;
}

void CMeshEffect::SetAnimationStart(float t)
{
    // Taken before the minimum is overwritten. A window of 1 to 3 at time 1.5, moved to t = 5,
    // shifts by 4 to become 5 to 7 at time 5.5.
    const float shift = t - definition.animationMin;
    definition.animationMin = t;
    definition.animationMax += shift;
    animationTime += shift;
}
