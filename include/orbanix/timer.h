/// @file
/// Game clock readings kept by the frame loop: game time, frame length, real time and frames per second.
#ifndef ORBANIX_TIMER_H
#define ORBANIX_TIMER_H

#include <orbanix/export.h>

namespace orb {

/// Game time in seconds: the tick count at initiation plus the lengths of all frames since. 0 before.
ORB_API float Timer_GetTime();

/// Length of the current frame in seconds; stalls over 0.2 s read as the nominal frame interval
/// (or 0.01 s without a frame-rate limit). 0 before the first frame.
ORB_API float Timer_GetDelta();

/// Seconds since system start, independent of the frame loop.
ORB_API float Timer_GetRealTime();

/// Frames run during the last completed one-second window; 1 before the first frame.
ORB_API int Timer_GetFPS();

}  // namespace orb

/// @file
/// The clock moves only inside System_Start. Sketch:
/// @code
///     x += speed * orb::Timer_GetDelta();
/// @endcode

#endif
