// The screen glow's blur effect "Res-Eff/gb.obj", encoded by the blur effect writer.
#include "tools/databuilder/BlurEffectWriter.h"
#include "tools/databuilder/SampleRegistry.h"

namespace {

bool WriteBlurEffect(const SampleContext& ctx)
{
    const std::vector<uint8_t> effect = blureffectwriter::EncodeBlurEffect();
    return ctx.WriteFile("Res-Eff/gb.obj", effect.data(), effect.size());
}

}  // namespace

YVEX_SAMPLE_WRITER(BlurEffect, 720, WriteBlurEffect);
