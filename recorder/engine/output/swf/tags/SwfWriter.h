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
    /// With `holdLastFrame`, the frame shown last stays out of the file until the next is shown, so that
    /// the sound heard in its time can still go into it.
    [[nodiscard]] bool Open(CFileSystem& files, const std::filesystem::path& path, int width, int height,
                            int fps, bool holdLastFrame = false);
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
    /// Into the frame shown last. Its sound comes in when the frame is over, and a movie plays a block
    /// from the frame that holds it.
    /// A player skips `seek` samples of the block, as the stream's first holds the coder's lead-in.
    void WriteSoundStreamBlock(ByteView mp3, std::size_t sampleCount, int seek = 0);
    /// Tags that are complete already.
    void Write(ByteView tags);

private:
    void WriteHeader(Bytes& out) const;
    void WritePlaceObject2(const CSwfShapeTag& shape, bool move);
    bool StorePending(std::size_t bytes);

    static constexpr std::size_t kNoneHeld = SIZE_MAX;

    std::unique_ptr<CFile> m_pFile;
    CSwfRect m_frameRect{0, 0, 0, 0};
    std::uint16_t m_nFrameRate = 0;
    std::uint16_t m_nFrameCount = 0;
    /// The file's header counts these.
    std::uint16_t m_nStoredFrames = 0;
    std::uint32_t m_nFileLength = 0;
    /// What the file does not have yet: the frame shown last, which stays until the next is shown or the
    /// movie ends, and what has come since.
    Bytes m_pending;
    bool m_holdLastFrame = false;
    std::size_t m_heldFrom = kNoneHeld;
    /// Where the frame that is being built begins.
    std::size_t m_frameStart = 0;
    bool m_failed = false;
};
