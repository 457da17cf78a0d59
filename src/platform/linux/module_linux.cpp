// Optional modules through dlopen: the engine's own folder first (liborbanix.so and its modules are
// installed side by side), then the folder the build put the modules in (uninstalled builds, and
// programs linked with the engine statically, such as the tests).
#include "platform/module.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#ifndef ORB_MODULE_BUILD_DIR
#define ORB_MODULE_BUILD_DIR ""
#endif

namespace orb::platform {
namespace {

std::string EngineFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&FindModuleSymbol), &info) || !info.dli_fname) return {};
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void* OpenModule(const char* fileName)
{
    for (const std::string& folder : {EngineFolder(), std::string(ORB_MODULE_BUILD_DIR)}) {
        if (folder.empty()) continue;
        const std::string path = folder + (folder.back() == '/' ? "" : "/") + fileName;
        if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
    }
    return nullptr;
}

}  // namespace

void* FindModuleSymbol(const char* fileName, const char* symbol)
{
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    void* module = dlopen(fileName, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);  // already loaded by us
    if (!module) module = OpenModule(fileName);
    return module ? dlsym(module, symbol) : nullptr;
}

}  // namespace orb::platform
