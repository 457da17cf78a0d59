// The engine's two status flags, written by the engine object and read by every subsystem.
#include "core/engine_status.h"

namespace orb {
namespace {

struct EngineStatus {
    bool initiated = false;
    bool hosted = false;
};

EngineStatus& Status()
{
    static EngineStatus status;
    return status;
}

}  // namespace

bool IsEngineInitiated()
{
    return Status().initiated;
}

bool IsEngineHosted()
{
    return Status().hosted;
}

void SetEngineInitiated(bool initiated)
{
    Status().initiated = initiated;
}

void SetEngineHosted(bool hosted)
{
    Status().hosted = hosted;
}

}  // namespace orb
