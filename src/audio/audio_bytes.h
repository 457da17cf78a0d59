// Where a sound or a music is loaded from: memory the game passes (copied, since the game may free
// it once the load returns) or a resource file read whole. One routine for both kinds of object.
#pragma once

#include <functional>

namespace orb {

/// An audio object's loading step: takes `data` (`size` bytes) whatever it returns and frees it
/// with `freeData` when done; false when the bytes do not decode.
using AudioLoadStep = std::function<bool(void* data, unsigned size, void (*freeData)(void*))>;

/// With `size` 0, loads the resource file `name`; otherwise `name` points to `size` bytes of memory,
/// loaded from a copy. False when there is nothing to read (null name, a file that cannot be read,
/// memory beyond 4 GB or that cannot be copied) or `load` fails.
bool LoadFromMemoryOrResource(const char* name, unsigned long size, const AudioLoadStep& load);

}  // namespace orb
