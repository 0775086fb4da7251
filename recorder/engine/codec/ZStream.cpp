#include "recorder/engine/codec/ZStream.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <new>

namespace {

constexpr std::size_t kFlushBytes = 8;

int ZlibFlush(CZStream::Flush flush) {
    if (flush == CZStream::Flush::None) return Z_NO_FLUSH;
    return flush == CZStream::Flush::Sync ? Z_SYNC_FLUSH : Z_FINISH;
}

}  // namespace

void CZStream::Closer::operator()(z_stream_s* stream) const {
    deflateEnd(stream);
    delete stream;
}

CZStream::CZStream() : m_stream(new z_stream{}) {
    const int result = deflateInit2(m_stream.get(), Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS,
                                    MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
    if (result != Z_OK) throw std::bad_alloc();
}

CZStream::CZStream(const CZStream& other) : m_stream(new z_stream{}) {
    if (deflateCopy(m_stream.get(), other.m_stream.get()) != Z_OK) throw std::bad_alloc();
}

void CZStream::Reset() {
    deflateReset(m_stream.get());
}

void CZStream::Deflate(ByteView in, Flush flush, Bytes& out) {
    m_stream->next_in = in.data();
    m_stream->avail_in = static_cast<uInt>(in.size());
    // In steps, because a large input mostly shrinks a lot and the vector fills whatever it grows by.
    const std::size_t step = std::min<std::size_t>(Bound(in.size()), 16'384);
    do {
        out.resize(out.size() + step);
        m_stream->next_out = out.data() + out.size() - step;
        m_stream->avail_out = static_cast<uInt>(step);
        deflate(m_stream.get(), ZlibFlush(flush));
        out.resize(out.size() - m_stream->avail_out);
    } while (m_stream->avail_out == 0);
}

std::size_t CZStream::Bound(std::size_t length) const {
    return deflateBound(m_stream.get(), length) + kFlushBytes;
}
