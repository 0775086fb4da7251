#pragma once

#include <memory>

#include "shared/Bytes.h"

struct z_stream_s;

/// A zlib stream that is being written. Like a container, it throws std::bad_alloc when memory runs out,
/// and nothing else can go wrong. A copy goes on from the same point, which lets a caller take data back.
class CZStream {
public:
    enum class Flush {
        /// zlib may hold data back.
        None,
        /// Everything so far can be inflated, and the stream goes on.
        Sync,
        /// The stream ends; Reset() begins the next.
        Finish,
    };

    CZStream();
    CZStream(const CZStream& other);
    CZStream& operator=(CZStream&&) noexcept = default;

    void Reset();
    /// Appends to `out`.
    void Deflate(ByteView in, Flush flush, Bytes& out);
    /// The most that so many bytes and a flush can become, when nothing is held back before them.
    std::size_t Bound(std::size_t length) const;

private:
    struct Closer {
        void operator()(z_stream_s* stream) const;
    };

    std::unique_ptr<z_stream_s, Closer> m_stream;
};
