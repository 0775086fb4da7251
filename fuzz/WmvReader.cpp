// An on-demand WMV file, which comes from peers, on its way into stream packets.

#include "platform/wm/WmvCore.h"
#include "player/ondemand/wmv/WmvSampleSource.h"

namespace {

// Owns nothing: the bytes must outlive the stream. The unread part is always a tail of the whole.
class CMemoryStream final : public CWmStream {
public:
    explicit CMemoryStream(ByteView bytes) : m_bytes(bytes), m_unread(bytes) {}

    std::size_t Read(ByteSpan destination) override {
        // At the end this is 0, which leaves the position alone.
        const std::size_t count = std::min(destination.size(), m_unread.size());
        std::ranges::copy(m_unread.first(count), destination.begin());
        m_unread = m_unread.subspan(count);
        return count;
    }

    std::optional<std::int64_t> Seek(std::int64_t offset, Origin origin) override {
        // Seeking exactly to the end is allowed, and the next Read then gives 0. A refused seek
        // does not move the position.
        if (origin != Origin::Start || offset < 0 || offset > Size()) return std::nullopt;
        m_unread = m_bytes.subspan(offset);
        return offset;
    }

    std::int64_t Size() const override { return std::ssize(m_bytes); }

private:
    ByteView m_bytes;
    ByteView m_unread;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without the library no input would test anything, so its absence must not pass for success.
    if (!LoadWmvCore()) std::abort();
    // Declared before the source, and therefore destroyed after it.
    CMemoryStream stream({data, size});
    CWmvSampleSource source;
    if (!source.OpenReader("", stream)) return 0;
    Bytes out = source.BuildHeaderPacket();
    // An even input size starts at 0, an odd one halfway: at 5000 for a duration of 10000.
    if (!source.SetRange(size % 2 * source.GetDuration() / 2, 0)) return 0;
    while (true) {
        const auto sample = source.GetNextSample();
        if (!sample) return 0;
        out.clear();
        // One sample may fill several packets; Next moves on until no data is left.
        for (WmvStreamPacket packet{.data = sample->data}; !packet.data.empty(); packet = packet.Next())
            packet.Write(out);
    }
}
