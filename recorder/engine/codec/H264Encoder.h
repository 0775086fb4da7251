#pragma once

#include <memory>

#include "recorder/engine/codec/I420Picture.h"

struct x264_t;

/// An FLV video tag with an AVC packet: a head, the packet's data, and the tag's size.
struct AvcFlvTag {
    static constexpr std::size_t kHeadBytes = 16;
    static constexpr std::size_t kTailBytes = 4;

    /// Of a picture's tag, the NAL units, each behind its 32-bit length: an MP4 sample.
    static ByteView Data(ByteView tag) {
        return tag.subspan(kHeadBytes, tag.size() - kHeadBytes - kTailBytes);
    }
};

/// Constrained baseline H.264 in one slice. Every picture comes back at once, coded on the calling thread.
class CH264Encoder {
public:
    enum class Mode {
        /// Screen pictures in, an AvcFlvTag for each out.
        FlvTags,
        /// I420 pictures in, an Annex B stream out that repeats its parameter sets at each IDR picture.
        AnnexB,
    };

    explicit CH264Encoder(Mode mode = Mode::FlvTags) : m_mode(mode) {}

    /// For the next Open(). `k` is the rate in kbit/s for 320 x 240.
    void SetBitRateForSize(int width, int height, int k);
    /// The same with the `k` that all our recordings use.
    void SetBitRateForSize(int width, int height);
    int BitRate() const { return m_bitRate; }

    /// False when x264 refuses. An odd last row or column is left out, as 4:2:0 cannot hold it.
    [[nodiscard]] bool Open(int width, int height, int fps);
    /// Opens anew with a coarser quantiser, which holds until the next Open(); false at the coarsest.
    [[nodiscard]] bool Coarsen();
    void Close() { m_encoder.reset(); }
    bool IsOpen() const { return m_encoder != nullptr; }
    bool IsCoarse() const { return m_coarseness > 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    /// Makes the next picture an IDR picture.
    void RequestKeyFrame() { m_keyRequest = true; }
    bool WasKey() const { return m_wasKey; }

    /// FlvTags: appends the tag of a picture of any depth; false and nothing when closed or x264 fails.
    /// Only the `dirty` boxes are read: the rest is taken to be as in the last picture.
    bool EncodeFrame(const FrameView& picture, std::span<const Rect> dirty, std::uint32_t timeMs, Bytes& out);
    /// AnnexB: appends the picture, which the stream holds upside down.
    bool EncodeFrame(const CI420Picture& picture, Bytes& out);

    /// FlvTags: appends the tag that carries the parameter sets.
    void WriteSequenceHeader(std::uint32_t timeMs, Bytes& out) const;
    /// The parameter sets as NAL units, without start code or length.
    ByteView Sps() const { return m_sps; }
    ByteView Pps() const { return m_pps; }

private:
    struct Closer {
        void operator()(x264_t* encoder) const;
    };

    bool Start();
    void TakeIn(const FrameView& picture, const Rect& dirty);
    ByteView H264EncodeProc(const CI420Picture& picture);
    void BuildAvcHeader(Bytes& out) const;

    const Mode m_mode;
    std::unique_ptr<x264_t, Closer> m_encoder;
    int m_bitRate = 150;
    int m_width = 0;
    int m_height = 0;
    int m_fps = 0;
    /// Steps added to the quantiser's limits.
    int m_coarseness = 0;
    std::int64_t m_pictures = 0;
    bool m_keyRequest = false;
    bool m_wasKey = false;
    Bytes m_sps;
    Bytes m_pps;
    CI420Picture m_converted;
    /// FlvTags: tells x264 of each macroblock whether it is unchanged, which spares it the comparison.
    Bytes m_macroblocks;
};
