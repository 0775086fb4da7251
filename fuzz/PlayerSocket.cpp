// What the local web server or the on-demand request receives must mean the same however it is split.
#include <cstdlib>

#include "player/ondemand/SocketUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView bytes(data, size);
    const SocketUnit whole = ParseSocketUnit(bytes);
    if (whole.length > std::min(size, kLongestUnit) || whole.text.size() > kLongestUnit) std::abort();

    for (std::size_t arrived = 0; arrived < size; arrived += 1 + arrived / 8) {
        const SocketUnit early = ParseSocketUnit(bytes.first(arrived));
        if (early.kind == SocketUnit::Kind::Incomplete) continue;
        if (early.kind != whole.kind || early.text != whole.text) std::abort();
    }
    return 0;
}
