// AVX2 versions of the mixer's interpolating loops for 16-bit sources, eight frames at a time,
// chosen at run time on processors that have it. The source positions step in 64-bit lanes whose
// high halves are the frame indices the samples are gathered from and whose low halves give the
// weights; the arithmetic is that of mix_kernels.h, to the bit.
#include "audio/mix_kernels.h"

#include <cstring>

#ifdef ORB_MIX_AVX2
#include <immintrin.h>

#define ORB_AVX2 __attribute__((target("avx2")))

namespace orb::mix::avx2 {

namespace {

bool DetectAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

/// Decided while the library loads, so the audio thread never initialises anything.
const bool kAvailable = DetectAvx2();

/// Multiply-add weights that make `v` (a 16-bit lane paired with itself) into -(v * gain): gain is
/// split into two halves of at most 32768, negated to fit in 16 bits. Negating the sum back is exact
/// modulo 2^32, and v * gain always fits in 32 bits.
ORB_AVX2 __m256i GainWeights(int gl, int gr)
{
    auto pair = [](int gain) {
        const int a = gain >> 1, b = gain - a;
        return int32_t(uint32_t(uint16_t(-a)) | uint32_t(uint16_t(-b)) << 16);
    };
    return _mm256_setr_epi32(pair(gl), pair(gr), pair(gl), pair(gr), pair(gl), pair(gr), pair(gl), pair(gr));
}

/// Adds four stereo frames into `out` from 32-bit lanes L0 R0 L1 R1 ... that each hold a 16-bit
/// value paired with itself.
ORB_AVX2 void AddFour(int32_t* out, __m256i pairs, __m256i weights)
{
    const __m256i scaled =
        _mm256_srai_epi32(_mm256_sub_epi32(_mm256_setzero_si256(), _mm256_madd_epi16(pairs, weights)), 16);
    auto* o = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(o, _mm256_add_epi32(_mm256_loadu_si256(o), scaled));
}

/// Eight interpolations from 32-bit lanes holding the 16-bit pairs (a, b) and the 15-bit weights.
ORB_AVX2 __m256i LerpPairs(__m256i pairs, __m256i frac)
{
    const __m256i weights = _mm256_sub_epi16(_mm256_slli_epi32(frac, 16), frac);
    const __m256i a = _mm256_srai_epi32(_mm256_slli_epi32(pairs, 16), 16);
    return _mm256_add_epi32(a, _mm256_srai_epi32(_mm256_madd_epi16(pairs, weights), 15));
}

/// Each 32-bit lane's low 16 bits paired with themselves.
ORB_AVX2 __m256i PairWithItself(__m256i v)
{
    const __m256i pattern = _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13, 0, 1, 0, 1, 4, 5, 4, 5,
                                             8, 9, 8, 9, 12, 13, 12, 13);
    return _mm256_shuffle_epi8(v, pattern);
}

// Samples are fetched by plain loads from indices stored to memory: the gather instructions measured
// slower than that on the processors the mixer was tuned on.

/// The 32 bits at each of eight 16-bit sample indices: a mono frame and its next one.
ORB_AVX2 __m256i Fetch32(const int16_t* pcm, __m256i index)
{
    alignas(32) uint32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    uint32_t v[8];
    for (int k = 0; k < 8; ++k) std::memcpy(&v[k], pcm + at[k], sizeof v[k]);
    return _mm256_setr_epi32(int32_t(v[0]), int32_t(v[1]), int32_t(v[2]), int32_t(v[3]), int32_t(v[4]), int32_t(v[5]),
                             int32_t(v[6]), int32_t(v[7]));
}

/// The 64 bits at each of four stereo frame indices: a stereo frame and its next one.
ORB_AVX2 __m256i Fetch64(const int16_t* pcm, __m128i index)
{
    alignas(16) uint32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
    int64_t v[4];
    for (int k = 0; k < 4; ++k) std::memcpy(&v[k], pcm + size_t(at[k]) * 2, sizeof v[k]);
    return _mm256_setr_epi64x(v[0], v[1], v[2], v[3]);
}

/// Eight 32.32 positions in two vectors of four, stepping eight frames at a time.
struct Positions {
    __m256i first, second, step8;

    ORB_AVX2 Positions(uint64_t pos, uint64_t step)
        : first(
              _mm256_setr_epi64x(int64_t(pos), int64_t(pos + step), int64_t(pos + 2 * step), int64_t(pos + 3 * step))),
          second(_mm256_add_epi64(first, _mm256_set1_epi64x(int64_t(4 * step)))),
          step8(_mm256_set1_epi64x(int64_t(8 * step)))
    {
    }
    /// The 32-bit halves selected by `Half` (1 high: frame indices, 0 low: fractions), in order.
    template <int Half>
    ORB_AVX2 __m256i Halves() const
    {
        const __m256 picked = _mm256_shuffle_ps(_mm256_castsi256_ps(first), _mm256_castsi256_ps(second),
                                                _MM_SHUFFLE(2 + Half, Half, 2 + Half, Half));
        return _mm256_permute4x64_epi64(_mm256_castps_si256(picked), _MM_SHUFFLE(3, 1, 2, 0));
    }
    ORB_AVX2 void Advance()
    {
        first = _mm256_add_epi64(first, step8);
        second = _mm256_add_epi64(second, step8);
    }
};

}  // namespace

bool Available()
{
    return kAvailable;
}

ORB_AVX2 unsigned AddResampledMono16(const int16_t* pcm, uint64_t* pos, uint64_t step, int gl, int gr, int32_t* out,
                                     unsigned frames)
{
    const unsigned done = frames & ~7u;
    const __m256i weights = GainWeights(gl, gr);
    Positions at(*pos, step);
    for (unsigned k = 0; k < done; k += 8) {
        const __m256i index = at.Halves<1>();
        const __m256i frac = _mm256_srli_epi32(at.Halves<0>(), 17);
        at.Advance();
        const __m256i pairs = Fetch32(pcm, index);
        const __m256i v = PairWithItself(LerpPairs(pairs, frac));  // frames 0..3 | 4..7
        const __m256i lo = _mm256_unpacklo_epi32(v, v), hi = _mm256_unpackhi_epi32(v, v);
        AddFour(out + 2 * k, _mm256_permute2x128_si256(lo, hi, 0x20), weights);
        AddFour(out + 2 * k + 8, _mm256_permute2x128_si256(lo, hi, 0x31), weights);
    }
    *pos += uint64_t(done) * step;
    return done;
}

ORB_AVX2 unsigned AddResampledStereo16(const int16_t* pcm, uint64_t* pos, uint64_t step, int gl, int gr, int32_t* out,
                                       unsigned frames)
{
    const unsigned done = frames & ~7u;
    const __m256i weights = GainWeights(gl, gr);
    // aL aR bL bR of a frame and its next one to the pairs (aL, bL) (aR, bR).
    const __m256i pairUp = _mm256_setr_epi8(0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15, 0, 1, 4, 5, 2, 3, 6,
                                            7, 8, 9, 12, 13, 10, 11, 14, 15);
    const __m256i firstFour = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i secondFour = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    Positions at(*pos, step);
    for (unsigned k = 0; k < done; k += 8) {
        const __m256i index = at.Halves<1>();
        const __m256i frac = _mm256_srli_epi32(at.Halves<0>(), 17);
        at.Advance();
        for (int half = 0; half < 2; ++half) {
            const __m128i four = half ? _mm256_extracti128_si256(index, 1) : _mm256_castsi256_si128(index);
            const __m256i pairs = _mm256_shuffle_epi8(Fetch64(pcm, four), pairUp);
            const __m256i lr = LerpPairs(pairs, _mm256_permutevar8x32_epi32(frac, half ? secondFour : firstFour));
            AddFour(out + 2 * k + 8 * half, PairWithItself(lr), weights);
        }
    }
    *pos += uint64_t(done) * step;
    return done;
}

}  // namespace orb::mix::avx2

#undef ORB_AVX2
#endif
