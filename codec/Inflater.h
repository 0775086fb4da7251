#pragma once

#include <zlib.h>

#include <optional>

#include "shared/Bytes.h"

/// Reads a zlib stream that arrives in flushed parts.
class CInflater {
public:
    CInflater() { inflateInit(&m_stream); }
    CInflater(const CInflater&) = delete;
    CInflater& operator=(const CInflater&) = delete;
    ~CInflater() { inflateEnd(&m_stream); }

    void Reset() { inflateReset(&m_stream); }
    /// All that the part holds, until the next call; nothing when it is corrupt, cut or above `limit`.
    std::optional<ByteView> Inflate(ByteView part, std::size_t limit);

private:
    z_stream m_stream{};
    Bytes m_out;
};
