// Stops every loaded music (the audio switch and device release use it).
#pragma once

namespace orb {

void StopAllMusic();

}  // namespace orb
