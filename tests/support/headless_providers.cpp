// Every test executable links this file whole: in a run without a display (scripts/with-scratch
// --no-display refuses SDL's video), the engine gets the null GPU device and no window, so suites
// that draw nothing they read back run there as well.
#include <cstdlib>
#include <cstring>

#include "platform/gpu_device.h"
#include "platform/window.h"

namespace {

bool IsVideoRefused()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "none") == 0;
}

const bool gHeadless = [] {
    if (!IsVideoRefused()) return false;
    orb::gpu::SetGpuDeviceKind(orb::gpu::GpuDeviceKind::Null);
    orb::platform::SetWindowKind(orb::platform::WindowKind::Null);
    return true;
}();

}  // namespace
