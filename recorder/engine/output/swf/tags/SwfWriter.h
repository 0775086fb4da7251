#pragma once

#include <climits>
#include <deque>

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
    /// Those that the file holds.
    int StoredFrames() const { return m_nStoredFrames; }
    /// As of the last Flush.
    std::uint32_t FileLength() const { return m_nFileLength; }

    /// The colour is 0xRRGGBB.
    void SetBackgroundColor(std::uint32_t colour);
    void ShowFrame();
    /// The frames from `frame` on stay out of the file at the next Flush, so that a block of sound or a
    /// picture can still go into them; those before go in. All go in at the Close.
    void HoldFrom(int frame);
    /// Takes back the ShowFrame of the frame shown last, so that what comes next goes into it too. Only
    /// while it is held and has had nothing written after it.
    [[nodiscard]] bool TakeBackLastFrame();
    /// Defines a character without showing it.
    void WriteTag(CSwfTag& tag);
    /// Defines a shape and puts it on the stage at its depth.
    void WriteAndPlace(CSwfShapeTag& shape);
    /// Moves a shape that is on the stage to its current matrix.
    void PlaceObject(const CSwfShapeTag& shape);
    void RemoveObject(int depth);
    /// Announces MP3 sound of 11025 Hz, 16 bits, mono.
    void WriteSoundStreamHead(int samplesPerBlock);
    /// At the end of the frame numbered `frame`, which is held or the one being built; a movie plays a
    /// block from the frame that holds it. A player skips `seek` samples of the block, as the stream's first
    /// holds the coder's lead-in.
    void WriteSoundStreamBlock(ByteView mp3, std::size_t sampleCount, int seek, int frame);
    /// Tags that are complete already.
    void Write(ByteView tags);

private:
    void WriteHeader(Bytes& out) const;
    void WritePlaceObject2(const CSwfShapeTag& shape, bool move);
    bool StorePending(std::size_t bytes);
    /// Where frame `frame` begins in m_pending; for a frame after the one being built, its end.
    std::size_t FrameFrom(int frame) const;

    std::unique_ptr<CFile> m_pFile;
    CSwfRect m_frameRect{0, 0, 0, 0};
    std::uint16_t m_nFrameRate = 0;
    std::uint16_t m_nFrameCount = 0;
    /// The file's header counts these.
    std::uint16_t m_nStoredFrames = 0;
    std::uint32_t m_nFileLength = 0;
    /// What the file does not have yet: the frames that are held, and what has come since.
    Bytes m_pending;
    static constexpr int kNothingHeld = INT_MAX;
    int m_heldFrom = kNothingHeld;
    /// Where each frame from m_nStoredFrames on begins in m_pending, the one being built last.
    std::deque<std::size_t> m_frameFrom;
    bool m_failed = false;
};
