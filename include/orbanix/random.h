/// @file
/// Random numbers: one process-wide linear congruential generator shared by Random_Int and Random_Float.
/// Every call advances the state once, so a seeded sequence reproduces exactly. The engine seeds it
/// from the tick count in System_Initiate; a game may reseed at any time.
#ifndef ORBANIX_RANDOM_H
#define ORBANIX_RANDOM_H

#include <orbanix/export.h>

namespace orb {

/// Sets the generator state to `seed`, or to the current tick count in milliseconds when `seed` is 0.
ORB_API void Random_Seed(int seed = 0);

/// Next integer from min to max inclusive (for min <= max). With min > max the range wraps around
/// 32 bits and the result may lie outside both bounds; with the full 32-bit range any int may come.
ORB_API int Random_Int(int min, int max);

/// Next float from min to max: min + (max - min) * f with 0 <= f < 1, rounded to float (so the
/// result can round up to max, never beyond it).
ORB_API float Random_Float(float min, float max);

}  // namespace orb

/// @file
/// State: one generator for the process, not synchronised (engine thread). Sketch:
/// @code
///     orb::Random_Seed(1234);                   // reproducible run
///     int dice = orb::Random_Int(1, 6);
///     float angle = orb::Random_Float(0.0f, 6.2831853f);
/// @endcode

#endif
