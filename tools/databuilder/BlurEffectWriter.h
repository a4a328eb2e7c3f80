#pragma once
// The blur effect writer: encodes the screen glow's separable blur as a compiled effect
// (the binary fx_2_0 container the device's effect loader takes, tag 0xFEFF0901) with its
// shader programs written token by token in the public shader bytecode format. Portable
// library code: the data builder writes "Res-Eff/gb.obj" with it and the tests load the
// same bytes.
//
// The effect: parameters `float weight[8]`, `float MAP_WIDTH`, `float MAP_HEIGHT`, texture
// `SrcMap`; technique "TShader" with four passes over a clip-space quad:
//   0, 1  four taps across / down, vs_1_1 + ps_1_1 (SrcMap on stages 0..3, weights 0..3);
//   2, 3  eight taps across / down, vs_1_1 + ps_2_0 (SrcMap on stage 0, weights 0..7).
// Tap k of n samples the source at (k - (n - 1) / 2) texels of MAP_WIDTH x MAP_HEIGHT from
// the pixel and adds it with weight[k]. Each pass samples linearly with clamped addressing
// and draws without depth test, culling or blending.
#include <cstdint>
#include <string>
#include <vector>

namespace blureffectwriter {

// The compiled effect file.
std::vector<uint8_t> EncodeBlurEffect();

// The shader programs alone (DWORD tokens, with their constant tables), for tests that
// want one program: taps 4 or 8, across (horizontal) or down.
std::vector<uint32_t> BlurVertexShader(int taps, bool across);
std::vector<uint32_t> BlurPixelShader(int taps);

}  // namespace blureffectwriter
