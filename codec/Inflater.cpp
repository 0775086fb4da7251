#include "codec/Inflater.h"

namespace {

/// The end of the empty stored block that a sync flush writes.
constexpr std::string_view kFlushMark{"\0\0\xFF\xFF", 4};

}  // namespace

std::optional<ByteView> CInflater::Inflate(ByteView part, std::size_t limit) {
    if (!AsText(part).ends_with(kFlushMark)) return std::nullopt;

    // With a byte to spare, a full buffer means too much.
    if (m_out.size() <= limit) m_out.resize(limit + 1);
    m_stream.next_in = const_cast<Bytef*>(part.data());
    m_stream.avail_in = static_cast<uInt>(part.size());
    m_stream.next_out = m_out.data();
    m_stream.avail_out = static_cast<uInt>(limit + 1);

    if (inflate(&m_stream, Z_SYNC_FLUSH) != Z_OK || m_stream.avail_out == 0) return std::nullopt;
    return ByteView(m_out.data(), m_stream.next_out);
}
