/*
 * Runs the AVI header walk on arbitrary bytes, ignoring what it finds.
 */
#include "codec/filter/AviHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReadAviVideoFormat({data, size});
    return 0;
}
