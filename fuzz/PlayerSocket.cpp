// What the local web server or the on-demand request receives must mean the same however it is split.
#include <cstdlib>

#include "player/ondemand/SocketUnit.h"

namespace {

void Check(ByteView bytes, SocketTraffic traffic) {
    const SocketUnit whole = ParseSocketUnit(bytes, traffic);
    if (whole.length > std::min(bytes.size(), kLongestUnit) || whole.text.size() > kLongestUnit) std::abort();
    // Only the programme server's frames may be too long for the buffer.
    if (traffic == SocketTraffic::Http && whole.kind == SocketUnit::Kind::TooLong) std::abort();

    for (std::size_t arrived = 0; arrived < bytes.size(); arrived += 1 + arrived / 8) {
        const SocketUnit early = ParseSocketUnit(bytes.first(arrived), traffic);
        if (early.kind == SocketUnit::Kind::Incomplete) continue;
        if (early.kind != whole.kind || early.text != whole.text) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView bytes(data, size);
    Check(bytes, SocketTraffic::Frames);
    Check(bytes, SocketTraffic::Http);
    return 0;
}
