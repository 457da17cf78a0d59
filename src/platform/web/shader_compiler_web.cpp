// Pixel shader translation of the web build: none yet (glslang comes in a later step). Every shader
// fails to compile with an error text that says so, and its load fails with the usual log line.
#include "platform/shader_compiler.h"

#include "platform/web/unavailable_web.h"

namespace orb::platform {

bool TranslatePixelShader(const char*, size_t, const char*, const char*, TranslatedShader*, std::string* errors)
{
    ReportUnavailableOnce("pixel shader compilation");
    if (errors) *errors = "error: pixel shaders are not available in the web build\n";
    return false;
}

}  // namespace orb::platform
