#pragma once

#include <zlib.h>

#include "shared/Bytes.h"

/// As much of a zlib stream as is there; it need not have ended.
inline Bytes Inflate(Bytes stream) {
    Bytes out(1 << 22);
    z_stream zs{.next_in = stream.data(),
                .avail_in = static_cast<uInt>(stream.size()),
                .next_out = out.data(),
                .avail_out = static_cast<uInt>(out.size())};
    inflateInit(&zs);
    inflate(&zs, Z_SYNC_FLUSH);
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return out;
}
