#pragma once

#include <deque>
#include <optional>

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
    /// A recording's sound comes in a little after the frame of its time has been shown. With
    /// `holdForSound` the frames that wait for their sound stay out of the file until it comes or they
    /// are let go, and so does the frame shown last, so that a picture that comes late may still go
    /// into it.
    [[nodiscard]] bool Open(CFileSystem& files, const std::filesystem::path& path, int width, int height,
                            int fps, bool holdForSound = false);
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
    /// Takes back the ShowFrame of the frame shown last, so that what comes next goes into it too. Only
    /// while it is held, has its sound and has had nothing written after it.
    [[nodiscard]] bool TakeBackLastFrame();
    /// Frames shown and held that no block of sound has gone into yet.
    int FramesAwaitingSound() const { return static_cast<int>(m_awaitingSound.size()); }
    /// The frames before `frame` go without sound, into the file at the next Flush.
    void LetGoBefore(int frame);
    /// A block of sound for `frame` can no longer go into it, since it went without.
    bool IsLetGo(int frame) const { return frame < m_letGoBefore; }
    /// Defines a character without showing it.
    void WriteTag(CSwfTag& tag);
    /// Defines a shape and puts it on the stage at its depth.
    void WriteAndPlace(CSwfShapeTag& shape);
    /// Moves a shape that is on the stage to its current matrix.
    void PlaceObject(const CSwfShapeTag& shape);
    void RemoveObject(int depth);
    /// Announces MP3 sound of 11025 Hz, 16 bits, mono.
    void WriteSoundStreamHead(int samplesPerBlock);
    /// Into the frame numbered `frame` when it awaits its sound; else the earliest after it that does, or
    /// the latest before it; else the frame shown last. Those that await their sound before the one chosen
    /// go without. Returns the frame's number. A movie plays a block from the frame that holds it.
    /// A player skips `seek` samples of the block, as the stream's first holds the coder's lead-in.
    int WriteSoundStreamBlock(ByteView mp3, std::size_t sampleCount, int seek = 0, int frame = 0);
    /// Nothing was heard in the time of `frame`: it goes without sound if it awaits it, as do those
    /// before it. Later frames still await theirs.
    void PassSound(int frame);
    /// Tags that are complete already.
    void Write(ByteView tags);

private:
    void WriteHeader(Bytes& out) const;
    void WritePlaceObject2(const CSwfShapeTag& shape, bool move);
    bool StorePending(std::size_t bytes);
    /// Where the tags that stay out of the file begin.
    std::size_t HeldFrom() const;
    /// Moves the places in m_pending after `at` by `bytes`.
    void Shift(std::size_t at, std::ptrdiff_t bytes);
    struct AwaitingFrame {
        int number = 0;
        /// Where it begins in m_pending.
        std::size_t from = 0;
    };
    /// The frame that takes the sound of `frame`, which awaits it no longer.
    std::optional<AwaitingFrame> TakeAwaitingFrame(int frame);

    static constexpr std::size_t kNoneHeld = SIZE_MAX;

    std::unique_ptr<CFile> m_pFile;
    CSwfRect m_frameRect{0, 0, 0, 0};
    std::uint16_t m_nFrameRate = 0;
    std::uint16_t m_nFrameCount = 0;
    /// The file's header counts these.
    std::uint16_t m_nStoredFrames = 0;
    std::uint32_t m_nFileLength = 0;
    /// What the file does not have yet: the frames that are held, and what has come since.
    Bytes m_pending;
    bool m_holdForSound = false;
    int m_letGoBefore = 0;
    /// The earliest first. They follow each other up to the frame shown last.
    std::deque<AwaitingFrame> m_awaitingSound;
    /// Where the frame shown last begins in m_pending, while it is held.
    std::size_t m_lastFrameFrom = kNoneHeld;
    /// The frame that is being built was taken back after its sound had come.
    bool m_hasSound = false;
    /// Where the frame that is being built begins.
    std::size_t m_frameStart = 0;
    bool m_failed = false;
};
