#include "platform/wm/WmvCore.h"

#include <dlfcn.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

/// The module lies beside Talvin, whose folder lies beside Orvex. Failing that, the system searches.
void* OpenModule() {
    const fs::path name = "WMVCORE.so";
    std::error_code error;
    const fs::path home = fs::read_symlink("/proc/self/exe", error).parent_path();
    for (const fs::path& path : {home / name, home / "Talvin" / name, name}) {
        if (void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL)) return module;
    }
    return nullptr;
}

template <typename Factory>
void LookUp(void* module, const char* name, Factory& factory) {
    factory = reinterpret_cast<Factory>(dlsym(module, name));
}

}  // namespace

const WmvCore* LoadWmvCore() {
    static WmvCore core;
    if (void* module = core.createProfileManager ? nullptr : OpenModule()) {
        LookUp(module, "WMCreateProfileManager", core.createProfileManager);
        LookUp(module, "WMCreateWriter", core.createWriter);
        LookUp(module, "WMCreateSyncReader", core.createSyncReader);
    }
    return core.createProfileManager && core.createWriter ? &core : nullptr;
}
