#pragma once

#include <mutex>

#include "recorder/engine/output/Output.h"
#include "recorder/engine/output/swf/SwfSoundFrames.h"
#include "recorder/engine/output/swf/SwfStage.h"
#include "recorder/engine/output/swf/tags/SwfWriter.h"

/// What both kinds of SWF recording share: the movie with its frames, its cursor, its sound and its
/// limits. They differ in the shapes that stand for the screen.
class CSwfOutput : public COutput {
public:
    OpenResult Open(const OutputSetup& setup) final;
    /// The movie's frames follow the times of the pictures and of the sound, which it maps to them itself.
    bool TimesFramesByClock() const final { return true; }
    bool WantsKeyFrame() const final { return m_stage.IsCrowded(); }
    WriteResult WriteFrame(const FrameTick& tick) final;
    WriteResult WriteSound(const SoundBlock& sound) final;
    WriteResult Close(std::uint32_t framesWritten) final;
    bool HoldsPicture() const final;
    std::uint32_t FramesHeld(std::uint32_t framesWritten) const final;

protected:
    /// Prepares the encoder and writes what has to stand before the cursor.
    [[nodiscard]] virtual bool Setup(const OutputSetup& setup, CSwfWriter& writer, CSwfStage& stage) = 0;
    /// Codes the tick into at most so many bitmaps. Gives the bytes that count towards a key frame.
    virtual std::size_t EncodeFrame(const FrameTick& tick, int roomForBitmaps) = 0;
    /// Places what was just coded, under the lock. On a key frame the stage is empty.
    virtual void PlaceFrame(const FrameTick& tick, int frameNumber, CSwfStage& stage) = 0;

    int JpegQuality() const { return m_nJpegQuality; }
    /// Trades quality for size after a large frame, and back after a small one.
    void AdaptJpegQuality(std::size_t frameBytes);

private:
    void PlaceCursor();
    /// The frame that shows a picture grabbed at this time of the video clock.
    int FrameOfPicture(std::uint32_t elapsedMs) const;
    /// The frame from whose start a player plays this sample of the sound.
    int FrameOfSound(std::int64_t sample) const;
    void WriteSwfFrame(const FrameTick& tick, bool cursorMoved);
    /// Shows the frames before `frame` that are not shown yet, as far as there is room for one more.
    /// Returns whether it showed any.
    bool ShowFramesBefore(int frame);
    void ShowFrame(bool awaitsSound);
    bool IsFull() const;
    WriteStatus Flush();

    CCursorCapture* m_cursor = nullptr;
    int m_nFps = 1;
    int m_sampleRate = 1;
    std::optional<CSwfShapeTag> m_pCursorShape;
    /// Set until the sound stream has been announced.
    std::optional<int> m_samplesToAnnounce;
    int m_nJpegQuality = 75;

    std::mutex m_cs;
    CSwfWriter m_swf;
    /// Of the capture thread alone, but it writes to m_swf when it places or removes something.
    CSwfStage m_stage{m_swf};
    bool m_recordsSound = false;
    CSwfSoundFrames m_soundFrames;
    /// The video clock at the latest tick.
    std::uint32_t m_tickedAtMs = 0;
    /// The frame shown last was shown for a block of sound, and no picture has gone into it.
    bool m_soundShowedLastFrame = false;
    /// The sound's samples so far, that of the next block's first among them.
    std::int64_t m_soundSamples = 0;
    /// What the first block of sound is to skip.
    int m_samplesToSkip = 0;
    /// The frame that the first picture went into. The frames before it show only the background.
    std::optional<int> m_firstPictureFrame;
};
