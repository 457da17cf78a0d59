// Game values (volume 0..100, pan -100..100, pitch factor) to buffer units, and units to gains.
#pragma once

namespace orb {

constexpr int kSilenceUnits = -10000;
/// Gain of 0 dB in the mixer's fixed point (16 fraction bits): samples pass unchanged.
constexpr int kUnityGain = 1 << 16;

/// Attenuation of `volume`: above 100 is 0, below 0 is -10000, else -trunc(100^log10(100 - v)).
int VolumeToUnits(int volume);
/// Pan units: beyond +-100 clamps to +-10000; otherwise sign(p) * trunc(100^log10(|p|)).
int PanToUnits(int pan);
/// Playback rate of `pitch` times `baseFrequency`, within 100 .. 200000 Hz. False (nothing to
/// change) when `pitch` is NaN.
bool PitchToRate(float pitch, unsigned baseFrequency, unsigned* rate);
/// Gain 10^(units/2000) in 16-bit fixed point; -10000 and below are silence, 0 and above unity.
int UnitsToGain(int units);

}  // namespace orb
