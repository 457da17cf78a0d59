// Volume, pan and pitch in the units the sound buffers keep: attenuation in hundredths of a decibel
// (0 full, -10000 silence) and a playback rate in Hz. The curves are frozen tables of the single-
// precision formulas -trunc(100^log10(100 - v)) and trunc(100^log10(|p|)), so every build and
// every machine maps the same game value to the same attenuation.
#include "audio/audio_units.h"

#include <cmath>

namespace orb {

namespace {

const int kVolumeUnits[101] = {
    -10000, -9800, -9604, -9408, -9215, -9025, -8836, -8649, -8463, -8280,
    -8099, -7921, -7744, -7569, -7395, -7225, -7056, -6889, -6723, -6561,
    -6400, -6241, -6084, -5928, -5776, -5625, -5475, -5329, -5183, -5041,
    -4899, -4760, -4624, -4489, -4356, -4224, -4096, -3969, -3843, -3720,
    -3600, -3480, -3363, -3249, -3136, -3024, -2915, -2808, -2703, -2601,
    -2499, -2400, -2304, -2208, -2116, -2025, -1935, -1849, -1764, -1681,
    -1599, -1520, -1443, -1369, -1296, -1225, -1155, -1088, -1023, -961,
    -899, -841, -783, -729, -676, -625, -576, -529, -484, -440,
    -400, -361, -324, -289, -256, -225, -196, -168, -143, -121,
    -100, -81, -64, -48, -36, -25, -16, -9, -4, -1,
    0,
};

const int kPanUnits[101] = {
    0, 1, 4, 9, 16, 25, 36, 48, 64, 81,
    100, 121, 143, 168, 196, 225, 256, 289, 324, 361,
    400, 440, 484, 529, 576, 625, 676, 729, 783, 841,
    899, 961, 1023, 1088, 1155, 1225, 1296, 1369, 1443, 1520,
    1599, 1681, 1764, 1849, 1935, 2025, 2116, 2208, 2304, 2400,
    2499, 2601, 2703, 2808, 2915, 3024, 3136, 3249, 3363, 3480,
    3600, 3720, 3843, 3969, 4096, 4224, 4356, 4489, 4624, 4760,
    4899, 5041, 5183, 5329, 5475, 5625, 5776, 5928, 6084, 6241,
    6400, 6561, 6723, 6889, 7056, 7225, 7395, 7569, 7744, 7921,
    8099, 8280, 8463, 8649, 8836, 9025, 9215, 9408, 9604, 9800,
    10000,
};

}  // namespace

int VolumeToUnits(int volume)
{
    if (volume > 100) return 0;
    if (volume < 0) return kSilenceUnits;
    return kVolumeUnits[volume];
}

int PanToUnits(int pan)
{
    if (pan > 100) return 10000;
    if (pan < -100) return -10000;
    return pan < 0 ? -kPanUnits[-pan] : kPanUnits[pan];
}

bool PitchToRate(float pitch, unsigned baseFrequency, unsigned* rate)
{
    // NaN would compare false everywhere and reach the integer conversion: it changes nothing.
    if (std::isnan(pitch)) return false;
    if (pitch > 10.0f) pitch = 10.0f;
    float factor = 0.0f;
    if (pitch > 0.0f) factor = std::pow(10.0f, static_cast<float>(std::log10(pitch)));
    float hz = factor * static_cast<float>(baseFrequency);
    if (hz <= 100.0f) hz = 100.0f;
    if (hz >= 200000.0f) hz = 200000.0f;
    *rate = static_cast<unsigned>(hz);
    return true;
}

int UnitsToGain(int units)
{
    if (units <= kSilenceUnits) return 0;
    if (units >= 0) return kUnityGain;
    return static_cast<int>(std::lround(std::pow(10.0, units / 2000.0) * kUnityGain));
}

}  // namespace orb
