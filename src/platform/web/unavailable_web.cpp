// The once-only console line of the web build's unavailable services.
#include "platform/web/unavailable_web.h"

#include <array>
#include <cstdio>

namespace orb::platform {

void ReportUnavailableOnce(const char* what)
{
    static std::array<const char*, 8> reported{};
    for (const char*& slot : reported) {
        if (slot == what) return;
        if (!slot) {
            slot = what;
            break;
        }
    }
    std::fprintf(stderr, "orbanix: %s is not available in the web build\n", what);
}

}  // namespace orb::platform
