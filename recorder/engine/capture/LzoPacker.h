#pragma once

#include "shared/Bytes.h"

class CLzoPacker {
public:
    /// Appends the source, compressed with LZO1X-1.
    static void Compress(ByteView source, Bytes& out);
};
