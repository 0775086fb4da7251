#pragma once

#include "shared/Bytes.h"

/// Puts the fragments of each FLV tag back together. A tag that lost a fragment, or outgrows the
/// buffer, is dropped, and the next first fragment starts afresh.
class CTagAssembler {
public:
    /// The header of the first fragment counts too.
    static constexpr std::size_t kCapacity = 2 * 1024 * 1024;

    /// The tag that this frame completes, valid until the next call; empty while there is none.
    ByteView Add(ByteView frame);

private:
    Bytes m_tag;
    bool m_bCollecting = false;
};
