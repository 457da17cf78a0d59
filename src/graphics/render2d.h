// CRender2D: the engine's side of the hand-over to a game's 3D renderer (window, GPU device object,
// GL context, entering 3D mode). Stateless: it asks the render device.
#pragma once

#include <orbanix/graph.h>

namespace orb {

class CRender2D final : public IRender2D {
public:
    HWND GetWindow() override;
    void* GetDirect3D() override;
    void* GetDevice() override;
    void Begin3D() override;
};

}  // namespace orb
