/*
 * Looks exports up by name in the library at QUELM_PATH, which the first call loads for all later
 * ones.
 */
#include "tests/support/programme/QuelmLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

void* FindQuelmExport(const char* name) {
    static void* const library = dlopen(QUELM_PATH, RTLD_NOW);
    if (void* function = library ? dlsym(library, name) : nullptr) return function;
    std::fprintf(stderr, "%s\n", dlerror());
    std::exit(EXIT_FAILURE);
}
