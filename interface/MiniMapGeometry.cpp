#include "interface/MiniMapGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__)
#include <immintrin.h>
#define YVEX_MINIMAP_SHUFFLE 1
#endif

namespace minimap {

namespace {

// One row of the conversion: u = (ax - x) * 512 / bx - 20, v = (z - az) * 512 / bz - 20,
// the factors single-precision as the image was laid out with them.
void Row(float ax, float bx, float az, float bz, float x, float z, float* u, float* v)
{
    *u = (ax - x) * (512.0f * (1.0f / bx)) - 20.0f;
    *v = (z - az) * (512.0f * (1.0f / bz)) - 20.0f;
}

int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

// Blue, green and red of a 4-byte image texel as the low three bytes of a word: one
// 32-bit load on little-endian machines, which is what keeps the radar's fill cheap.
inline uint32_t TexelRgb(const uint8_t* texel)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint32_t word;
    std::memcpy(&word, texel, sizeof word);
    return word & 0x00FFFFFFu;
#else
    return uint32_t(texel[0]) | uint32_t(texel[1]) << 8 | uint32_t(texel[2]) << 16;
#endif
}

#if defined(__SSE2__)
inline __m128i LoadTexel(const uint8_t* texel)
{
    int32_t word;
    std::memcpy(&word, texel, sizeof word);
    return _mm_cvtsi32_si128(word);
}
#endif

// Texels [first, last) of one line: the image texel at each column's byte offset in `row`,
// its alpha byte replaced by the line's mask byte. Four texels at a time where SSE2 is
// there (every x86-64 machine): the gather itself stays scalar loads, but the masking,
// the alpha merge and the store go four wide.
void GatherRun(const uint8_t* row, const int* offsets, const uint8_t* maskLine, uint32_t* line, int first,
               int last)
{
    int i = first;
#if defined(__SSE2__)
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= last; i += 4) {
        const __m128i t0 = LoadTexel(row + offsets[i]), t1 = LoadTexel(row + offsets[i + 1]);
        const __m128i t2 = LoadTexel(row + offsets[i + 2]), t3 = LoadTexel(row + offsets[i + 3]);
        const __m128i texels = _mm_unpacklo_epi64(_mm_unpacklo_epi32(t0, t1), _mm_unpacklo_epi32(t2, t3));
        int32_t maskBytes;
        std::memcpy(&maskBytes, maskLine + i, 4);
        // Each mask byte moved to the top byte of its 32-bit lane.
        __m128i alpha = _mm_unpacklo_epi8(zero, _mm_cvtsi32_si128(maskBytes));
        alpha = _mm_unpacklo_epi16(zero, alpha);
        const __m128i merged = _mm_or_si128(_mm_and_si128(texels, rgb), alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), merged);
    }
#endif
    for (; i < last; ++i)
        line[i] = TexelRgb(row + offsets[i]) | uint32_t(maskLine[i]) << 24;
}

#if defined(YVEX_MINIMAP_SHUFFLE)
// At radar ranges up to about 2,700 four neighbouring map texels come from at most eight
// neighbouring image texels, at the same byte offsets in every row. Such a group is read
// as two 16-byte loads and picked apart by two byte shuffles whose control bytes are
// worked out once per fill: no per-texel loads at all, which is what the gather above
// spends its time on. Where AVX2 is there two groups go through one 32-byte shuffle, and
// where AVX-512 is, four through one permute. All are checked at run time (SSSE3 is on
// every x86-64 machine of the last fifteen years, AVX2 on most; the others take the
// gather).
constexpr int kGroups = kTextureSize / 4 + 1;

struct ShufflePlan {
    int count = 0;
    int base[kGroups];     // byte offset of the first of a group's eight image texels in a row
    bool fits[kGroups];    // the group's texels lie in those eight, and they lie in the row
    // Consecutive groups' control bytes lie side by side, so two load as one 32-byte word.
    alignas(32) uint8_t low[kGroups][16];
    alignas(32) uint8_t high[kGroups][16];
    // Sixteen texels at a time (AVX-512): they come from at most 32 neighbouring image
    // texels up to a range of about 2,400; `index` picks each one's texel among them.
    int wideCount = 0;
    int wideBase[kGroups / 4 + 1];
    bool wideFits[kGroups / 4 + 1];
    alignas(64) uint32_t index[kGroups / 4 + 1][16];
};

// The control bytes of each group of four texels of the run [first, last): byte b of texel
// k takes source byte offsets[k] - base + b from the low or the high load; the alpha byte
// is left zero for the mask. `rowBytes` bytes of each row may be read.
void PlanShuffles(const int* offsets, int first, int last, int rowBytes, ShufflePlan* plan)
{
    int n = 0;
    for (int i = first; i + 4 <= last; i += 4, ++n) {
        const int base = offsets[i];
        plan->base[n] = base;
        plan->fits[n] = base + 32 <= rowBytes && offsets[i + 3] - base <= 28;
        for (int k = 0; k < 4; ++k) {
            const int from = offsets[i + k] - base;
            for (int b = 0; b < 4; ++b) {
                const int at = from + b;
                const bool colour = b < 3 && plan->fits[n];
                plan->low[n][4 * k + b] = colour && at < 16 ? uint8_t(at) : 0x80;
                plan->high[n][4 * k + b] = colour && at >= 16 ? uint8_t(at - 16) : 0x80;
            }
        }
    }
    plan->count = n;
    int m = 0;
    for (int i = first; i + 16 <= last; i += 16, ++m) {
        const int base = offsets[i];
        plan->wideBase[m] = base;
        plan->wideFits[m] = base + 128 <= rowBytes && offsets[i + 15] - base <= 124;
        for (int k = 0; k < 16; ++k)
            plan->index[m][k] = plan->wideFits[m] ? uint32_t(offsets[i + k] - base) / 4 : 0;
    }
    plan->wideCount = m;
}

// Group n of the plan, map texels [i, i + 4).
__attribute__((target("ssse3"))) inline void ShuffleGroup(const uint8_t* row, const int* offsets,
                                                          const ShufflePlan& plan, int n, const uint8_t* maskLine,
                                                          uint32_t* line, int i)
{
    if (!plan.fits[n]) {
        GatherRun(row, offsets, maskLine, line, i, i + 4);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + plan.base[n]));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + plan.base[n] + 16));
    const __m128i texels =
        _mm_or_si128(_mm_shuffle_epi8(a, _mm_load_si128(reinterpret_cast<const __m128i*>(plan.low[n]))),
                     _mm_shuffle_epi8(b, _mm_load_si128(reinterpret_cast<const __m128i*>(plan.high[n]))));
    int32_t maskBytes;
    std::memcpy(&maskBytes, maskLine + i, 4);
    __m128i alpha = _mm_unpacklo_epi8(zero, _mm_cvtsi32_si128(maskBytes));
    alpha = _mm_unpacklo_epi16(zero, alpha);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), _mm_or_si128(texels, alpha));
}

__attribute__((target("ssse3"))) void ShuffleRun(const uint8_t* row, const int* offsets, const ShufflePlan& plan,
                                                 const uint8_t* maskLine, uint32_t* line, int first, int last)
{
    int i = first;
    for (int n = 0; n < plan.count; ++n, i += 4)
        ShuffleGroup(row, offsets, plan, n, maskLine, line, i);
    GatherRun(row, offsets, maskLine, line, i, last);
}

__attribute__((target("avx2"))) void ShuffleRunWide(const uint8_t* row, const int* offsets, const ShufflePlan& plan,
                                                    const uint8_t* maskLine, uint32_t* line, int first, int last)
{
    int i = first, n = 0;
    for (; n + 1 < plan.count; n += 2, i += 8) {
        if (!plan.fits[n] || !plan.fits[n + 1]) {
            ShuffleGroup(row, offsets, plan, n, maskLine, line, i);
            ShuffleGroup(row, offsets, plan, n + 1, maskLine, line, i + 4);
            continue;
        }
        const uint8_t* p = row + plan.base[n];
        const uint8_t* q = row + plan.base[n + 1];
        const __m256i a = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), 1);
        const __m256i b = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 16)), 1);
        const __m256i texels = _mm256_or_si256(
            _mm256_shuffle_epi8(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.low[n]))),
            _mm256_shuffle_epi8(b, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.high[n]))));
        const __m256i alpha =
            _mm256_slli_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(maskLine + i))), 24);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + i), _mm256_or_si256(texels, alpha));
    }
    for (; n < plan.count; ++n, i += 4)
        ShuffleGroup(row, offsets, plan, n, maskLine, line, i);
    GatherRun(row, offsets, maskLine, line, i, last);
}

// Sixteen texels a step from two 64-byte loads and one two-register permute; the image
// colour and the mask merge in one bitwise step.
__attribute__((target("avx512f"))) void ShuffleRunWidest(const uint8_t* row, const int* offsets,
                                                         const ShufflePlan& plan, const uint8_t* maskLine,
                                                         uint32_t* line, int first, int last)
{
    const __m512i rgb = _mm512_set1_epi32(0x00FFFFFF);
    int i = first, n = 0;
    for (int m = 0; m < plan.wideCount; ++m, i += 16, n += 4) {
        if (!plan.wideFits[m]) {
            for (int k = 0; k < 4; ++k)
                ShuffleGroup(row, offsets, plan, n + k, maskLine, line, i + 4 * k);
            continue;
        }
        const uint8_t* p = row + plan.wideBase[m];
        const __m512i a = _mm512_loadu_si512(p);
        const __m512i b = _mm512_loadu_si512(p + 64);
        const __m512i texels = _mm512_permutex2var_epi32(a, _mm512_loadu_si512(plan.index[m]), b);
        // The zero-masked forms: the plain ones start from an undefined register, which
        // compilers warn about.
        const __m128i maskBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(maskLine + i));
        const __m512i alpha = _mm512_maskz_slli_epi32(0xFFFF, _mm512_maskz_cvtepu8_epi32(0xFFFF, maskBytes), 24);
        // (texels & rgb) | alpha
        _mm512_storeu_si512(line + i, _mm512_ternarylogic_epi32(texels, rgb, alpha, 0xEA));
    }
    for (; n < plan.count; ++n, i += 4)
        ShuffleGroup(row, offsets, plan, n, maskLine, line, i);
    GatherRun(row, offsets, maskLine, line, i, last);
}

// 0: the gather alone, 1: SSSE3 shuffles, 2: AVX2 shuffles, 3: AVX-512 permutes.
int ShuffleWidth()
{
    static const int width = __builtin_cpu_supports("avx512f") ? 3
                             : __builtin_cpu_supports("avx2")  ? 2
                             : __builtin_cpu_supports("ssse3") ? 1
                                                               : 0;
    return width;
}
#endif

// Where the centre of drawn pixel (0, b) falls on the unturned picture: the sprite turns
// a texel offset d from the centre into (dx cos - dy sin, dx sin + dy cos), so a pixel's
// offset e comes from (ex cos + ey sin, -ex sin + ey cos). Along the row the point moves
// by (cos, -sin) a pixel; each point is worked out from the row's start, not added up, so
// that every path of the turn lands on the same texels.
struct TurnRow {
    float x, y;
};
TurnRow RowStart(int b, float c, float s)
{
    const float centre = float(kTextureSize / 2);
    const float ex = 0.5f - centre, ey = float(b) + 0.5f - centre;
    return {centre + ex * c + ey * s, centre - ex * s + ey * c};
}

// Pixels [first, 118) of a drawn row, one at a time. Points beyond the picture (only
// corners outside the disc reach them) take its edge texel.
void TurnRun(const uint32_t* texels, TurnRow start, float c, float s, const uint8_t* maskLine, uint32_t* line,
             int first)
{
    for (int a = first; a < kTextureSize; ++a) {
        const int i = Clamp(int(start.x + float(a) * c), 0, kTextureSize - 1);
        const int j = Clamp(int(start.y - float(a) * s), 0, kTextureSize - 1);
        line[a] = maskLine[a] != 0 ? (texels[j * kTextureSize + i] & 0x00FFFFFFu) | uint32_t(maskLine[a]) << 24 : 0u;
    }
}

#if defined(YVEX_MINIMAP_SHUFFLE)
// Eight pixels a step through one gather from the picture (it lies in the first-level
// cache). Few live registers, so nothing spills: stacks are not 32-byte aligned on every
// target.
__attribute__((target("avx2"))) void TurnRunAvx2(const uint32_t* texels, TurnRow start, float c, float s,
                                                 const uint8_t* maskLine, uint32_t* line)
{
    const __m256 lanes = _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f);
    const __m256i last = _mm256_set1_epi32(kTextureSize - 1);
    const __m256i zero = _mm256_setzero_si256();
    int a = 0;
    for (; a + 8 <= kTextureSize; a += 8) {
        uint64_t maskBytes;
        std::memcpy(&maskBytes, maskLine + a, sizeof maskBytes);
        // Pixels outside the disc (the square's corners) are clear whatever they would show.
        if (maskBytes == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + a), zero);
            continue;
        }
        const __m256 va = _mm256_add_ps(_mm256_set1_ps(float(a)), lanes);
        const __m256 x = _mm256_add_ps(_mm256_set1_ps(start.x), _mm256_mul_ps(va, _mm256_set1_ps(c)));
        const __m256 y = _mm256_sub_ps(_mm256_set1_ps(start.y), _mm256_mul_ps(va, _mm256_set1_ps(s)));
        const __m256i i = _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(x), zero), last);
        const __m256i j = _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(y), zero), last);
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(j, _mm256_set1_epi32(kTextureSize)), i);
        const __m256i mask = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(int64_t(maskBytes)));
        const __m256i inside = _mm256_cmpgt_epi32(mask, zero);
        const __m256i colour = _mm256_and_si256(
            _mm256_mask_i32gather_epi32(zero, reinterpret_cast<const int*>(texels), at, inside, 4),
            _mm256_set1_epi32(0x00FFFFFF));
        const __m256i alpha = _mm256_slli_epi32(mask, 24);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + a), _mm256_or_si256(colour, alpha));
    }
    TurnRun(texels, start, c, s, maskLine, line, a);
}

// Sixteen pixels a step.
__attribute__((target("avx512f"))) void TurnRunAvx512(const uint32_t* texels, TurnRow start, float c, float s,
                                                      const uint8_t* maskLine, uint32_t* line)
{
    const __m512 lanes = _mm512_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f,
                                        12.0f, 13.0f, 14.0f, 15.0f);
    const __m512i last = _mm512_set1_epi32(kTextureSize - 1);
    const __m512i zero = _mm512_setzero_si512();
    int a = 0;
    for (; a + 16 <= kTextureSize; a += 16) {
        const __m128i maskBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(maskLine + a));
        // Pixels outside the disc (the square's corners) are clear whatever they would show.
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(maskBytes, _mm_setzero_si128())) == 0xFFFF) {
            _mm512_storeu_si512(line + a, zero);
            continue;
        }
        const __m512 va = _mm512_add_ps(_mm512_set1_ps(float(a)), lanes);
        const __m512 x = _mm512_add_ps(_mm512_set1_ps(start.x), _mm512_mul_ps(va, _mm512_set1_ps(c)));
        const __m512 y = _mm512_sub_ps(_mm512_set1_ps(start.y), _mm512_mul_ps(va, _mm512_set1_ps(s)));
        const __m512i i = _mm512_maskz_min_epi32(0xFFFF, _mm512_maskz_max_epi32(0xFFFF, _mm512_maskz_cvttps_epi32(0xFFFF, x), zero), last);
        const __m512i j = _mm512_maskz_min_epi32(0xFFFF, _mm512_maskz_max_epi32(0xFFFF, _mm512_maskz_cvttps_epi32(0xFFFF, y), zero), last);
        const __m512i at = _mm512_maskz_add_epi32(0xFFFF, _mm512_maskz_mullo_epi32(0xFFFF, j, _mm512_set1_epi32(kTextureSize)), i);
        const __m512i mask = _mm512_maskz_cvtepu8_epi32(0xFFFF, maskBytes);
        const __mmask16 inside = _mm512_test_epi32_mask(mask, mask);
        const __m512i colour = _mm512_mask_i32gather_epi32(zero, inside, at, texels, 4);
        const __m512i alpha = _mm512_maskz_slli_epi32(0xFFFF, mask, 24);
        // (colour & rgb) | alpha
        _mm512_storeu_si512(line + a, _mm512_ternarylogic_epi32(colour, _mm512_set1_epi32(0x00FFFFFF), alpha, 0xEA));
    }
    TurnRun(texels, start, c, s, maskLine, line, a);
}
#endif

}  // namespace

void WorldToImage(int mapNumber, bool town, float x, float z, float* u, float* v)
{
    switch (mapNumber) {
    case 1001:
        Row(2791.0f, 1036.0f, 1756.0f, 1042.0f, x, z, u, v);
        return;
    case 1002:
        Row(2795.0f, 1036.0f, 1762.0f, 1042.0f, x, z, u, v);
        return;
    case 2001:
        if (town) {
            Row(1726.0f, 1726.0f, 4267.0f, 1726.0f, x, z, u, v);
            return;
        }
        break;
    case 2002:
        if (town) {
            Row(1912.0f, 1912.0f, 4275.0f, 1912.0f, x, z, u, v);
            return;
        }
        break;
    default:
        break;
    }
    if (town) {
        *u = 0.0f;
        *v = 0.0f;
        return;
    }
    *u = 492.0f - 0.05f * x;
    *v = 0.05f * z - 20.0f;
}

RadarWindow WindowAround(float u, float v, float range)
{
    RadarWindow w;
    w.half = int(0.05f * range);
    w.step = float(2 * w.half) / float(kTextureSize);
    w.x0 = int(u - float(w.half) + 20.0f);
    w.y0 = int(v - float(w.half) + 20.0f);
    w.x1 = int(u + float(w.half) + 20.0f);
    w.y1 = int(v + float(w.half) + 20.0f);
    return w;
}

ImageRect ClampToImage(const RadarWindow& window)
{
    return {Clamp(window.x0, 0, kImageSize), Clamp(window.y0, 0, kImageSize), Clamp(window.x1, 0, kImageSize),
            Clamp(window.y1, 0, kImageSize)};
}

void FillTexels(const uint8_t* bits, int pitch, const ImageRect& rect, const RadarWindow& window,
                const uint8_t* mask, uint32_t* out)
{
    // Source columns are the same for every row and never decrease (the step is not
    // negative), so the columns inside the rect form one run [first, last): work out the
    // run and its byte offsets once, and fill every row as mask-only texels on both sides
    // of a plain gather in the middle.
    int offsets[kTextureSize];
    int first = kTextureSize, last = kTextureSize;
    for (int i = 0; i < kTextureSize; ++i) {
        const int sx = window.x0 + int(float(i) * window.step);
        if (sx < rect.left)
            continue;
        if (sx >= rect.right) {
            last = i;
            break;
        }
        if (first == kTextureSize)
            first = i;
        offsets[i] = (sx - rect.left) * 4;
    }
    if (first > last)
        first = last;
#if defined(YVEX_MINIMAP_SHUFFLE)
    // The plan is only worked out when the rows are read.
    ShufflePlan plan;
    const int width = bits != nullptr ? ShuffleWidth() : 0;
    if (width > 0)
        PlanShuffles(offsets, first, last, (rect.right - rect.left) * 4, &plan);
#endif
    for (int j = 0; j < kTextureSize; ++j) {
        const int sy = window.y0 + int(float(j) * window.step);
        const bool rowInside = bits != nullptr && sy >= rect.top && sy < rect.bottom;
        uint32_t* line = out + j * kTextureSize;
        const uint8_t* maskLine = mask + j * kTextureSize;
        if (!rowInside) {
            for (int i = 0; i < kTextureSize; ++i)
                line[i] = uint32_t(maskLine[i]) << 24;
            continue;
        }
        const uint8_t* row = bits + ptrdiff_t(sy - rect.top) * pitch;
        for (int i = 0; i < first; ++i)
            line[i] = uint32_t(maskLine[i]) << 24;
#if defined(YVEX_MINIMAP_SHUFFLE)
        if (width == 3)
            ShuffleRunWidest(row, offsets, plan, maskLine, line, first, last);
        else if (width == 2)
            ShuffleRunWide(row, offsets, plan, maskLine, line, first, last);
        else if (width == 1)
            ShuffleRun(row, offsets, plan, maskLine, line, first, last);
        else
            GatherRun(row, offsets, maskLine, line, first, last);
#else
        GatherRun(row, offsets, maskLine, line, first, last);
#endif
        for (int i = last; i < kTextureSize; ++i)
            line[i] = uint32_t(maskLine[i]) << 24;
    }
}

void TurnTexels(const uint32_t* texels, float angle, const uint8_t* mask, uint32_t* out)
{
    // A heading that is not a number would leave every pixel's texel undefined: unturned.
    if (!std::isfinite(angle))
        angle = 0.0f;
    const float c = std::cos(angle), s = std::sin(angle);
#if defined(YVEX_MINIMAP_SHUFFLE)
    const int width = ShuffleWidth();
#endif
    for (int b = 0; b < kTextureSize; ++b) {
        const TurnRow start = RowStart(b, c, s);
        const uint8_t* maskLine = mask + b * kTextureSize;
        uint32_t* line = out + b * kTextureSize;
#if defined(YVEX_MINIMAP_SHUFFLE)
        if (width == 3) {
            TurnRunAvx512(texels, start, c, s, maskLine, line);
            continue;
        }
        if (width >= 2) {
            TurnRunAvx2(texels, start, c, s, maskLine, line);
            continue;
        }
#endif
        TurnRun(texels, start, c, s, maskLine, line, 0);
    }
}

void FillPlain(const uint8_t* mask, uint32_t* out)
{
    for (int n = 0; n < kMaskSize; ++n)
        out[n] = 0x00647575u | uint32_t(mask[n]) << 24;
}

bool ReadAlphaMask(const uint8_t* data, size_t size, uint8_t* mask)
{
    if (data == nullptr || size < kAlphaEntrySize) {
        std::memset(mask, 0, kMaskSize);
        return false;
    }
    for (int j = 0; j < kTextureSize; ++j)
        for (int i = 0; i < kTextureSize; ++i)
            mask[j * kTextureSize + i] = data[21 + 4 * size_t(i) + 472 * size_t(j)];
    return true;
}

namespace {

// The DDS file: its magic word and header, with the pixel format the flat pictures use.
#pragma pack(push, 1)
struct DdsFile {
    char magic[4];
    uint32_t headerSize;   // 124
    uint32_t flags;
    uint32_t height;
    uint32_t width;
    uint32_t pitchOrLinearSize;
    uint32_t depth;
    uint32_t mipMapCount;
    uint32_t reserved[11];
    uint32_t formatSize;   // 32
    uint32_t formatFlags;  // 0x40: RGB masks; 0x4: a compressed four-character code
    uint32_t fourCC;
    uint32_t bitCount;
    uint32_t redMask, greenMask, blueMask, alphaMask;
    uint32_t caps[4];
    uint32_t reserved2;
};
#pragma pack(pop)
static_assert(sizeof(DdsFile) == 128, "magic word and 124-byte header");

constexpr uint32_t kDdsRgb = 0x40, kDdsFourCC = 0x4;

}  // namespace

bool ReadFlatPicture(const uint8_t* data, size_t size, std::vector<uint32_t>* argb, int* width, int* height)
{
    DdsFile file;
    if (data == nullptr || size < sizeof file)
        return false;
    std::memcpy(&file, data, sizeof file);
    if (std::memcmp(file.magic, "DDS ", 4) != 0 || file.headerSize != 124 || file.formatSize != 32 ||
        (file.formatFlags & kDdsFourCC) != 0 || (file.formatFlags & kDdsRgb) == 0 || file.bitCount != 32 ||
        file.redMask != 0x00FF0000u || file.greenMask != 0x0000FF00u || file.blueMask != 0x000000FFu ||
        file.alphaMask != 0xFF000000u)
        return false;
    if (file.width == 0 || file.height == 0 || file.width > uint32_t(kFlatPictureLimit) ||
        file.height > uint32_t(kFlatPictureLimit))
        return false;
    const size_t count = size_t(file.width) * size_t(file.height);
    if (size - sizeof file < count * 4)
        return false;
    argb->resize(count);
    // Little-endian B, G, R, A bytes: the ARGB word as it stands.
    std::memcpy(argb->data(), data + sizeof file, count * 4);
    *width = int(file.width);
    *height = int(file.height);
    return true;
}

bool HeadingAngles(float forwardX, float forwardZ, float* heading, float* ring)
{
    const float length = std::sqrt(forwardX * forwardX + forwardZ * forwardZ);
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    const float x = forwardX / length, z = forwardZ / length;
    float h = std::acos(std::max(-1.0f, std::min(1.0f, z)));
    float r = std::acos(std::max(-1.0f, std::min(1.0f, -z)));
    if (x > 0.0f) {
        h = -h;
        r = -r;
    }
    *heading = h;
    *ring = r;
    return true;
}

int HeightClass(float ownY, float unitY)
{
    if (unitY - ownY > float(kClassBand))
        return 1;
    if (ownY - unitY > float(kClassBand))
        return 2;
    return 0;
}

bool MarkerPoint(int screenWidth, const Point3& own, const Point3& unit, float range, float heading, int* x, int* y)
{
    const float dx = own.x - unit.x, dy = own.y - unit.y, dz = own.z - unit.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(range > 0.0f) || !(d < range))
        return false;
    // A unit straight above or below the own unit has no horizontal direction: it marks
    // the centre.
    const float flat = std::sqrt(dx * dx + dz * dz);
    float nx = 0.0f, nz = 0.0f;
    if (flat > 0.0f) {
        nx = dx / flat;
        nz = dz / flat;
    }
    const float scale = d / range * kMarkerRadius;
    const float ox = nx * scale, oy = nz * scale;
    // The rotation about the z axis as the heading matrix applies it to a row vector.
    const float c = std::cos(heading), s = std::sin(heading);
    const float px = ox * c - oy * s;
    const float py = ox * s + oy * c;
    *x = int(float(screenWidth - 79) - px);
    *y = int(py + 94.0f);
    return true;
}

}  // namespace minimap
