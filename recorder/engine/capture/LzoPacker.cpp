#include "recorder/engine/capture/LzoPacker.h"

#include <lzo1x.h>

void CLzoPacker::Compress(ByteView source, Bytes& out) {
    [[maybe_unused]] static const int initialised = lzo_init();
    thread_local Bytes workMemory(LZO1X_1_MEM_COMPRESS);

    const std::size_t start = out.size();
    lzo_uint length = source.size() + source.size() / 16 + 67;  // The library's bound on growth.
    out.resize(start + length);
    lzo1x_1_compress(source.data(), source.size(), &out[start], &length, workMemory.data());
    out.resize(start + length);
}
