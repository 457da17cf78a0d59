// Optional modules of the web build: a web game is one WebAssembly module, and the optional ones
// (FFmpeg's movie decoder) are not built for it yet, so none is ever found: the movie load fails with
// its usual log line.
#include "platform/module.h"

#include "platform/web/unavailable_web.h"

namespace orb::platform {

void* FindModuleSymbol(const char* fileName, const char*)
{
    ReportUnavailableOnce(fileName);
    return nullptr;
}

}  // namespace orb::platform
