/*
 * Loads the library with its symbols resolved at once and kept private, and finds its entry.
 */
#include "codec/filter/CodecLibrary.h"

#include <dlfcn.h>

CodecLibrary LoadCodecLibrary(const std::filesystem::path& folder) {
    void* module = dlopen((folder / "KZS1.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return {};
    return {.found = true, .entry = reinterpret_cast<DriverEntry>(dlsym(module, "DriverProc"))};
}
