// GPU device provider choice, the adapter and window questions asked before a device exists, the
// batch units a device offers, and the device numbers every provider stamps on its textures and programs.
#include "platform/gpu_device.h"

#include "platform/gl/gpu_device_impl.h"

#include <algorithm>
#include <atomic>

namespace orb::gpu {

// The null provider (gpu_device_null.cpp).
std::unique_ptr<IGpuDevice> CreateGpuDeviceNull();
void ReadNullAdapterCaps(AdapterCaps* caps);

namespace {
std::atomic<GpuDeviceKind> g_kind{GpuDeviceKind::Gl};
std::atomic<unsigned> g_generation{0};

bool IsNull()
{
    return g_kind == GpuDeviceKind::Null;
}
}  // namespace

void SetGpuDeviceKind(GpuDeviceKind kind)
{
    g_kind = kind;
}
GpuDeviceKind GetGpuDeviceKind()
{
    return g_kind;
}

std::unique_ptr<IGpuDevice> CreateGpuDevice()
{
    if (IsNull()) return CreateGpuDeviceNull();
    return std::make_unique<CGpuDeviceGl>();
}

unsigned NewDeviceGeneration()
{
    return ++g_generation;
}

int BatchUnitsFor(int fragmentUnits)
{
    int units = 1;
    while (units * 2 <= std::min(fragmentUnits, kMaxBatchUnits)) {
        units *= 2;
    }
    return units;
}

// ---- Adapter and windows ----
bool ProbeAdapter(AdapterCaps* caps)
{
    if (IsNull()) {
        ReadNullAdapterCaps(caps);
        return true;
    }
    return CGpuDeviceGl::ProbeAdapter(caps);
}

// The null device asks nothing of a window: any window takes its presents, and a window it was
// handed stays alive for it (there may be no video layer to ask).
bool CanPresentInto(SDL_Window* window)
{
    return IsNull() ? window != nullptr : CGpuDeviceGl::CanPresentInto(window);
}

unsigned WindowId(SDL_Window* window)
{
    if (IsNull()) return window ? 1 : 0;
    return CGpuDeviceGl::WindowId(window);
}

bool WindowAlive(SDL_Window* window, unsigned id)
{
    return IsNull() ? window && id : CGpuDeviceGl::WindowAlive(window, id);
}

}  // namespace orb::gpu
