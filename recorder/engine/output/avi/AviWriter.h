#pragma once

#include "recorder/engine/output/Output.h"

/// Writes an AVI file of one KZS2 video stream and one MP3 sound stream. The header is brought up to
/// date every second, so the file is playable even if the recorder is killed; the index follows
/// at the close, in disk room claimed beforehand.
class CAviWriter {
public:
    /// Many readers take RIFF's sizes for signed numbers.
    static constexpr std::uint64_t kSizeLimit = 0x7FFF'0000;

    [[nodiscard]] bool Open(const OutputSetup& setup);
    /// One sample with the data, then empty ones up to `count`, which repeat its picture.
    [[nodiscard]] WriteStatus WriteVideo(ByteView data, int count, bool keyFrame);
    [[nodiscard]] WriteStatus WriteAudio(ByteView data);
    [[nodiscard]] bool Close();
    /// Whether a video chunk is in the file, and in its header.
    bool HoldsPicture() const { return m_written.videoPosition > 0; }

private:
    struct Chunk {
        std::uint32_t id;
        ByteView data;
        bool keyFrame;
    };

    struct Totals {
        std::uint32_t videoPosition = 0;
        std::uint32_t soundBytes = 0;
        /// Of the "movi" list, counted from its name as index entries count.
        std::uint32_t movieSize = 0;
        std::size_t indexSize = 0;
    };

    WriteStatus TakeChunks(const Chunk& first, int count);
    void Hold(const Chunk& chunk);
    bool Flush();
    bool UpdateHeader();
    void BuildHeader();
    void BuildMainHeader(CByteWriter& out) const;
    void BuildVideoStream(CByteWriter& out) const;
    void BuildSoundStream(CByteWriter& out) const;
    std::uint32_t ImageSize() const { return 2 * m_width * m_height; }

    std::unique_ptr<CFile> m_file;
    int m_width = 0;
    int m_height = 0;
    int m_fps = 0;
    SoundFormat m_soundFormat;

    /// Small chunks wait here for up to a second: a write for each costs more than coding a still screen.
    Bytes m_held;
    /// With and without what is held.
    Totals m_taken;
    Totals m_written;
    /// The finished "idx1" chunk that Close appends.
    Bytes m_index;
    bool m_indexed = false;
    Bytes m_buffer;
};
