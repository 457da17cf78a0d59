#include "audio/music_list.h"

namespace orb {

void StopAllMusic() {}

}  // namespace orb
