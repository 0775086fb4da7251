/*
 * Loads the streaming library from below exeDir and looks up its exports by name into a table of
 * function pointers. The table is handed out only when complete, so callers need not test its
 * entries.
 */
#include "player/programme/StreamingLibrary.h"

#include <dlfcn.h>

std::optional<StreamingLibrary> BindStreamingLibrary(const std::filesystem::path& exeDir) {
    // RTLD_NOW makes an unresolved symbol fail here and not at some later call. The module stays
    // open, because the pointers in the table lead into it.
    void* module = dlopen((exeDir / "web/Quelm.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return std::nullopt;

    // The cast takes its type from the field.
    const auto bind = [module]<typename Function>(Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(module, name));
        return function != nullptr;
    };
    StreamingLibrary library{};
    // clang-format off
    const bool isComplete =
        bind(library.QLMLogin, "QLMLogin") &&
        bind(library.QLMStart, "QLMStart") &&
        bind(library.QLMStop, "QLMStop") &&
        bind(library.QLMReadData, "QLMReadData") &&
        bind(library.QLMGetStatues, "QLMGetStatues") &&
        bind(library.QLMendData, "QLMendData") &&
        bind(library.QLMGetConnectCount, "QLMGetConnectCount") &&
        bind(library.QLMGetConnectInfo, "QLMGetConnectInfo") &&
        bind(library.QLMFormat, "QLMFormat") &&
        bind(library.QLMInit, "QLMInit") &&
        bind(library.QLMState, "QLMState") &&
        bind(library.QLMSeekFile, "QLMSeekFile") &&
        bind(library.QLMShowFile, "QLMShowFile");
    // clang-format on
    return isComplete ? std::optional(library) : std::nullopt;
}
