// The mixer's inner loops: one voice's frames added into the 32-bit stereo accumulator, and the
// accumulator saturated to device samples. Interpolation of 16-bit sources runs eight frames at a
// time in AVX2 where the processor has it (mix_kernels_avx2.cpp), everything else four at a time in
// SSE2 (part of every x86-64 target), and the last few frames one at a time. Every path does the
// same integer arithmetic, so the output is the same to the bit whichever path a frame takes
// (mix_kernels_test.cpp holds each to the one-frame loops). Nothing here allocates, locks or logs:
// it runs on the audio callback thread.
//
// The arithmetic, per frame and channel:
//   sample   16-bit as is; 8-bit unsigned as (s - 128) * 256
//   lerp     a + (((b - a) * frac) >> 15), frac = bits 17..31 of the 32.32 source position
//   gain     (v * gain) >> 16, gain 0 .. kUnityGain (65536)
//   saturate clamp to -32768 .. 32767; an 8-bit device takes (v >> 8) + 128
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ORB_MIX_SSE2 1
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#define ORB_MIX_AVX2 1  // mix_kernels_avx2.cpp, used when the processor has it
#endif

namespace orb::mix {

// --- one frame at a time ------------------------------------------------------------------------

/// Source samples by type: 16-bit data is read through an int16_t pointer, which (unlike bytes)
/// cannot alias the 32-bit mix, so the loops keep their loads out of the way of the stores.
template <bool Eight>
struct SourceOf {
    using Type = int16_t;
};
template <>
struct SourceOf<true> {
    using Type = uint8_t;
};
template <bool Eight>
using SourceType = typename SourceOf<Eight>::Type;

template <bool Eight>
inline int32_t Sample(const SourceType<Eight>* pcm, size_t index)
{
    if constexpr (Eight) {
        return (int32_t(pcm[index]) - 128) * 256;
    } else {
        return pcm[index];
    }
}

/// The interpolation weight of the 32.32 source position `pos`: 15 bits.
inline int32_t Fraction(uint64_t pos)
{
    return static_cast<int32_t>((pos >> 17) & 0x7FFF);
}

inline int32_t Lerp(int32_t a, int32_t b, int32_t frac)
{
    return a + (((b - a) * frac) >> 15);
}

/// `v` (a 16-bit sample) times `gain` (16 fraction bits, at most unity).
inline int32_t Scale(int32_t v, int gain)
{
    return (v * gain) >> 16;
}

inline int32_t Clamp16(int32_t v)
{
    return v < -32768 ? -32768 : v > 32767 ? 32767 : v;
}

/// Adds frame `index` interpolated towards frame `next` (weight from `pos`) into `out[0..1]`.
template <unsigned Channels, bool Eight>
inline void AddFrame(const SourceType<Eight>* pcm, size_t index, size_t next, uint64_t pos, int gl, int gr,
                     int32_t* out)
{
    const int32_t frac = Fraction(pos);
    if constexpr (Channels == 1) {
        const int32_t v = Lerp(Sample<Eight>(pcm, index), Sample<Eight>(pcm, next), frac);
        out[0] += Scale(v, gl);
        out[1] += Scale(v, gr);
    } else {
        out[0] += Scale(Lerp(Sample<Eight>(pcm, index * 2), Sample<Eight>(pcm, next * 2), frac), gl);
        out[1] += Scale(Lerp(Sample<Eight>(pcm, index * 2 + 1), Sample<Eight>(pcm, next * 2 + 1), frac), gr);
    }
}

// --- four frames at a time -----------------------------------------------------------------------

#ifdef ORB_MIX_SSE2
namespace sse2 {

inline uint32_t Load32(const void* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint16_t Load16(const void* p)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

/// 8-bit unsigned samples in the high bytes of 16-bit lanes, to the signed 16-bit samples they stand for.
inline __m128i SignedFromHighBytes(__m128i lanes)
{
    return _mm_xor_si128(lanes, _mm_set1_epi16(int16_t(0x8000)));
}

/// Left and right gains for 16-bit lanes L R L R ...: (v * g) >> 16 with g up to 65536 is
/// mulhi(v, g - 65536 * carry) + v * carry, carry being g >= 32768; the sum is exact in 16 bits.
struct Gains {
    __m128i mul;
    __m128i carry;
    Gains(int gl, int gr)
        : mul(_mm_setr_epi16(int16_t(uint16_t(gl)), int16_t(uint16_t(gr)), int16_t(uint16_t(gl)), int16_t(uint16_t(gr)),
                             int16_t(uint16_t(gl)), int16_t(uint16_t(gr)), int16_t(uint16_t(gl)),
                             int16_t(uint16_t(gr)))),
          carry(_mm_setr_epi16(Carry(gl), Carry(gr), Carry(gl), Carry(gr), Carry(gl), Carry(gr), Carry(gl), Carry(gr)))
    {
    }
    __m128i Scale(__m128i v) const { return _mm_add_epi16(_mm_mulhi_epi16(v, mul), _mm_and_si128(v, carry)); }

private:
    static int16_t Carry(int gain) { return gain >= 32768 ? int16_t(-1) : int16_t(0); }
};

/// Adds four stereo frames of 16-bit values (L R L R ...) into `out`.
inline void AddFour(int32_t* out, __m128i frames)
{
    const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(frames, frames), 16);
    const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(frames, frames), 16);
    auto* o = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(o, _mm_add_epi32(_mm_loadu_si128(o), lo));
    _mm_storeu_si128(o + 1, _mm_add_epi32(_mm_loadu_si128(o + 1), hi));
}

/// Four interpolations from 32-bit lanes holding the 16-bit pairs (a, b) and the 15-bit weights:
/// (b - a) * frac is one multiply-add of the pair with (-frac, frac).
inline __m128i LerpPairs(__m128i pairs, __m128i frac)
{
    const __m128i weights = _mm_sub_epi16(_mm_slli_epi32(frac, 16), frac);
    const __m128i a = _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16);
    return _mm_add_epi32(a, _mm_srai_epi32(_mm_madd_epi16(pairs, weights), 15));
}

/// Four mono frames at `index[k]` and their next frames as (a, b) pairs.
template <bool Eight>
inline __m128i MonoPairs(const SourceType<Eight>* pcm, const size_t* index)
{
    if constexpr (Eight) {
        const __m128i bytes =
            _mm_setr_epi16(int16_t(Load16(pcm + index[0])), int16_t(Load16(pcm + index[1])),
                           int16_t(Load16(pcm + index[2])), int16_t(Load16(pcm + index[3])), 0, 0, 0, 0);
        return SignedFromHighBytes(_mm_unpacklo_epi8(_mm_setzero_si128(), bytes));
    } else {
        return _mm_setr_epi32(int32_t(Load32(pcm + index[0])), int32_t(Load32(pcm + index[1])),
                              int32_t(Load32(pcm + index[2])), int32_t(Load32(pcm + index[3])));
    }
}

/// Stereo frames at `index[0]` and `index[1]` with their next frames, as pairs (aL, bL) (aR, bR) ...
template <bool Eight>
inline __m128i StereoPairs(const SourceType<Eight>* pcm, const size_t* index)
{
    __m128i lrlr;  // aL aR bL bR of the first frame, then of the second
    if constexpr (Eight) {
        const __m128i bytes =
            _mm_setr_epi32(int32_t(Load32(pcm + index[0] * 2)), int32_t(Load32(pcm + index[1] * 2)), 0, 0);
        lrlr = SignedFromHighBytes(_mm_unpacklo_epi8(_mm_setzero_si128(), bytes));
    } else {
        lrlr = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pcm + index[0] * 2)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pcm + index[1] * 2)));
    }
    constexpr int kPairUp = _MM_SHUFFLE(3, 1, 2, 0);
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lrlr, kPairUp), kPairUp);
}

/// Four device-rate frames from source frame `index` as 16-bit L R L R ...
template <unsigned Channels, bool Eight>
inline __m128i CopiedFour(const SourceType<Eight>* pcm, size_t index)
{
    if constexpr (Channels == 1 && Eight) {
        const __m128i s = _mm_cvtsi32_si128(int32_t(Load32(pcm + index)));
        const __m128i v = SignedFromHighBytes(_mm_unpacklo_epi8(_mm_setzero_si128(), s));
        return _mm_unpacklo_epi16(v, v);
    } else if constexpr (Channels == 1) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pcm + index));
        return _mm_unpacklo_epi16(v, v);
    } else if constexpr (Eight) {
        const __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pcm + index * 2));
        return SignedFromHighBytes(_mm_unpacklo_epi8(_mm_setzero_si128(), s));
    } else {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pcm + index * 2));
    }
}

/// AddResampled over the largest multiple of four frames within `frames`: returns that number and
/// advances `pos` past them.
template <unsigned Channels, bool Eight>
inline unsigned AddResampled(const SourceType<Eight>* __restrict pcm, uint64_t* pos, uint64_t step, int gl, int gr,
                             int32_t* __restrict out, unsigned frames)
{
    const unsigned done = frames & ~3u;
    const Gains gains(gl, gr);
    // Four consecutive 32.32 positions in 64-bit lanes: the high halves index, the low ones weigh.
    __m128i at01 = _mm_set_epi64x(int64_t(*pos + step), int64_t(*pos));
    __m128i at23 = _mm_set_epi64x(int64_t(*pos + 3 * step), int64_t(*pos + 2 * step));
    const __m128i step4 = _mm_set1_epi64x(int64_t(4 * step));
    for (unsigned k = 0; k < done; k += 4) {
        const __m128 a = _mm_castsi128_ps(at01), b = _mm_castsi128_ps(at23);
        alignas(16) uint32_t index32[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(index32),
                        _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
        const __m128i frac = _mm_srli_epi32(_mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))), 17);
        at01 = _mm_add_epi64(at01, step4);
        at23 = _mm_add_epi64(at23, step4);
        const size_t index[4] = {index32[0], index32[1], index32[2], index32[3]};
        __m128i lr;
        if constexpr (Channels == 1) {
            const __m128i v = LerpPairs(MonoPairs<Eight>(pcm, index), frac);
            const __m128i v16 = _mm_packs_epi32(v, v);
            lr = _mm_unpacklo_epi16(v16, v16);
        } else {
            const __m128i first = LerpPairs(StereoPairs<Eight>(pcm, index), _mm_unpacklo_epi32(frac, frac));
            const __m128i second = LerpPairs(StereoPairs<Eight>(pcm, index + 2), _mm_unpackhi_epi32(frac, frac));
            lr = _mm_packs_epi32(first, second);
        }
        AddFour(out + 2 * k, gains.Scale(lr));
    }
    *pos += uint64_t(done) * step;
    return done;
}

/// AddCopied over the largest multiple of four frames within `frames`; returns that number.
template <unsigned Channels, bool Eight>
inline unsigned AddCopied(const SourceType<Eight>* __restrict pcm, size_t index, int gl, int gr,
                          int32_t* __restrict out, unsigned frames)
{
    const unsigned done = frames & ~3u;
    const Gains gains(gl, gr);
    for (unsigned k = 0; k < done; k += 4)
        AddFour(out + 2 * k, gains.Scale(CopiedFour<Channels, Eight>(pcm, index + k)));
    return done;
}

}  // namespace sse2
#endif

#ifdef ORB_MIX_AVX2
namespace avx2 {
bool Available();
/// AddResampled for 16-bit mono or stereo sources over the largest multiple of eight frames within
/// `frames`; returns that number and advances `pos` past them.
unsigned AddResampledMono16(const int16_t* pcm, uint64_t* pos, uint64_t step, int gl, int gr, int32_t* out,
                            unsigned frames);
unsigned AddResampledStereo16(const int16_t* pcm, uint64_t* pos, uint64_t step, int gl, int gr, int32_t* out,
                              unsigned frames);
}  // namespace avx2
#endif

// --- whole runs ---------------------------------------------------------------------------------

/// Adds `frames` frames interpolated from the 32.32 position `pos` onwards, `step` apart, into
/// `out`, one at a time; the next source frame of each must lie inside the source. Returns the
/// position after.
template <unsigned Channels, bool Eight>
inline uint64_t AddResampledFrames(const SourceType<Eight>* pcm, uint64_t pos, uint64_t step, int gl, int gr,
                                   int32_t* out, unsigned frames)
{
    for (unsigned k = 0; k < frames; ++k, pos += step) {
        const size_t index = size_t(pos >> 32);
        AddFrame<Channels, Eight>(pcm, index, index + 1, pos, gl, gr, out + 2 * k);
    }
    return pos;
}

/// Adds `frames` source frames from frame `index` on, unchanged in rate, into `out`, one at a time.
template <unsigned Channels, bool Eight>
inline void AddCopiedFrames(const SourceType<Eight>* pcm, size_t index, int gl, int gr, int32_t* out, unsigned frames)
{
    for (unsigned k = 0; k < frames; ++k) AddFrame<Channels, Eight>(pcm, index + k, index + k, 0, gl, gr, out + 2 * k);
}

/// AddResampledFrames on the widest loops the processor has, the last few frames one at a time.
template <unsigned Channels, bool Eight>
inline uint64_t AddResampled(const SourceType<Eight>* pcm, uint64_t pos, uint64_t step, int gl, int gr, int32_t* out,
                             unsigned frames)
{
    unsigned done = 0;
#ifdef ORB_MIX_AVX2
    if constexpr (!Eight) {
        if (frames >= 8 && avx2::Available()) {
            done = Channels == 1 ? avx2::AddResampledMono16(pcm, &pos, step, gl, gr, out, frames)
                                 : avx2::AddResampledStereo16(pcm, &pos, step, gl, gr, out, frames);
        }
    }
#endif
#ifdef ORB_MIX_SSE2
    done += sse2::AddResampled<Channels, Eight>(pcm, &pos, step, gl, gr, out + 2 * done, frames - done);
#endif
    return AddResampledFrames<Channels, Eight>(pcm, pos, step, gl, gr, out + 2 * done, frames - done);
}

/// AddCopiedFrames four frames at a time where the processor can.
template <unsigned Channels, bool Eight>
inline void AddCopied(const SourceType<Eight>* pcm, size_t index, int gl, int gr, int32_t* out, unsigned frames)
{
    unsigned done = 0;
#ifdef ORB_MIX_SSE2
    done = sse2::AddCopied<Channels, Eight>(pcm, index, gl, gr, out, frames);
#endif
    AddCopiedFrames<Channels, Eight>(pcm, index + done, gl, gr, out + 2 * done, frames - done);
}

/// Saturates `samples` accumulated samples to 16-bit signed ones.
inline void Saturate16(const int32_t* __restrict mix, unsigned samples, int16_t* __restrict out)
{
    unsigned i = 0;
#ifdef ORB_MIX_SSE2
    for (; i + 8 <= samples; i += 8) {
        const auto* m = reinterpret_cast<const __m128i*>(mix + i);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packs_epi32(_mm_loadu_si128(m), _mm_loadu_si128(m + 1)));
    }
#endif
    for (; i < samples; ++i) out[i] = static_cast<int16_t>(Clamp16(mix[i]));
}

/// Saturates `samples` accumulated samples to 8-bit unsigned ones.
inline void Saturate8(const int32_t* __restrict mix, unsigned samples, uint8_t* __restrict out)
{
    unsigned i = 0;
#ifdef ORB_MIX_SSE2
    for (; i + 8 <= samples; i += 8) {
        const auto* m = reinterpret_cast<const __m128i*>(mix + i);
        const __m128i high = _mm_srai_epi16(_mm_packs_epi32(_mm_loadu_si128(m), _mm_loadu_si128(m + 1)), 8);
        const __m128i bytes = _mm_xor_si128(_mm_packs_epi16(high, high), _mm_set1_epi8(int8_t(0x80)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), bytes);
    }
#endif
    for (; i < samples; ++i) out[i] = static_cast<uint8_t>((Clamp16(mix[i]) >> 8) + 128);
}

}  // namespace orb::mix
