#pragma once

#include "platform/File.h"
#include "recorder/engine/output/swf/tags/SwfRect.h"

class CSwfShapeTag;
class CSwfTag;

/// Writes an uncompressed movie of version 9. Tags gather in memory until Flush stores them, all or
/// none, and brings the header up to date: whatever ends the writing, the file holds whole frames
/// and says how many.
class CSwfWriter {
public:
    static constexpr int kMaxFrames = 0xFFFF;

    /// False when a movie is open already or the file cannot be made.
    [[nodiscard]] bool Open(CFileSystem& files, const std::filesystem::path& path, int width, int height,
                            int fps);
    /// Once it has failed it stores nothing more, since later tags build on the lost ones.
    [[nodiscard]] bool Flush();
    /// Ends the movie, also on a full disk. False when any of its tags was lost.
    [[nodiscard]] bool Close();

    int FrameCount() const { return m_nFrameCount; }
    /// As of the last Flush.
    std::uint32_t FileLength() const { return m_nFileLength; }

    /// The colour is 0xRRGGBB.
    void SetBackgroundColor(std::uint32_t colour);
    void ShowFrame();
    /// Defines a character without showing it.
    void WriteTag(CSwfTag& tag);
    /// Defines a shape and puts it on the stage at its depth.
    void WriteAndPlace(CSwfShapeTag& shape);
    /// Moves a shape that is on the stage to its current matrix.
    void PlaceObject(const CSwfShapeTag& shape);
    void RemoveObject(int depth);
    /// Announces MP3 sound of 11025 Hz, 16 bits, mono.
    void WriteSoundStreamHead(int samplesPerBlock);
    void WriteSoundStreamBlock(ByteView mp3, std::size_t sampleCount);
    /// Tags that are complete already.
    void Write(ByteView tags);

private:
    void WriteHeader(Bytes& out) const;
    void WritePlaceObject2(const CSwfShapeTag& shape, bool move);
    bool StorePending();

    std::unique_ptr<CFile> m_pFile;
    CSwfRect m_frameRect{0, 0, 0, 0};
    std::uint16_t m_nFrameRate = 0;
    std::uint16_t m_nFrameCount = 0;
    std::uint32_t m_nFileLength = 0;
    Bytes m_pending;
    bool m_failed = false;
};
