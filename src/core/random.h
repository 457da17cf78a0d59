// The engine's random generator state, reachable for tests that need a known state.
#pragma once

#include <cstdint>

namespace orb {

/// The shared generator state (0 until seeded).
uint32_t& RandomState();

}  // namespace orb
