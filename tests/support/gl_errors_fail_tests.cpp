// Every test executable links this file whole: a GL error reported while a test runs fails that
// test, with the driver's message.
#include <gtest/gtest.h>

#include "platform/gpu_device.h"

namespace {

void FailOnGlError(const char* message)
{
    ADD_FAILURE() << "GL error: " << message;
}

const bool gObserving = [] {
    orb::gpu::AddGlErrorObserver(FailOnGlError);
    return true;
}();

}  // namespace
