#include "recorder/engine/output/swf/SwfOutput.h"

#include <algorithm>
#include <utility>

#include "recorder/engine/capture/CursorCapture.h"
#include "recorder/engine/codec/ZStream.h"

namespace {

constexpr std::uint32_t kBackgroundColour = 0x0A0A0A;

// Players keep the length in a signed 32-bit number. The 16 MiB left hold any last frame.
constexpr std::uint32_t kMaxFileLength = 0x7F00'0000;

constexpr std::size_t kSmallFrameBytes = 10'000;
constexpr std::size_t kLargeFrameBytes = 20'000;
constexpr int kBestQuality = 85;
constexpr int kWorstQuality = 20;
constexpr int kQualityStep = 5;

}  // namespace

OpenResult CSwfOutput::Open(const OutputSetup& setup) {
    if (!m_swf.Open(setup.files, setup.path, setup.width, setup.height, setup.fps))
        return OpenResult::FileFailed;
    m_cursor = &setup.cursor;
    m_recordsSound = setup.recordSound;
    if (setup.recordSound) m_samplesToAnnounce = setup.samplesPerBuffer;
    m_samplesToSkip = setup.codingDelaySamples;

    m_swf.SetBackgroundColor(kBackgroundColour);
    if (!Setup(setup, m_swf, m_stage)) return OpenResult::FileFailed;
    PlaceCursor();
    return m_swf.Flush() ? OpenResult::Opened : OpenResult::FileFailed;
}

WriteResult CSwfOutput::WriteFrame(const FrameTick& tick) {
    if (m_stage.IsOutOfIds()) return {WriteStatus::Full};
    const std::size_t bytes = EncodeFrame(tick, m_stage.RoomForBitmaps());
    const bool cursorMoved = m_cursor->Update();

    const std::scoped_lock lock(m_cs);
    if (IsFull()) return {WriteStatus::Full};
    const int shown = WriteSwfFrame(tick, cursorMoved);
    return {.status = Flush(),
            .bytesSinceKey = static_cast<std::uint32_t>(bytes),
            .framesAdded = shown - tick.frames};
}

WriteResult CSwfOutput::WriteSound(const SoundBlock& sound) {
    const std::scoped_lock lock(m_cs);
    // The movie's frames run ahead of the sound's clock by the frames shown before the sound came, and
    // by any that a late block could no longer go into.
    const int wanted = sound.frame + m_soundFrameOffset;
    if (sound.unheard) {
        // Its frame was shown with the picture, or will be, and goes without sound.
        m_soundFrames.Pass(wanted);
        return {};
    }
    if (sound.coded.empty()) return {};
    if (IsFull()) return {WriteStatus::Full};
    // Its frame went without it: the user interface was held up for longer than a frame waits, or the
    // device stopped in the middle of the block. Anywhere else it would put the sound after its picture
    // and make the movie longer than the lesson.
    if (m_soundFrames.IsLetGo(wanted)) return {};

    // A block goes into the frame of its time, also when it comes late, while that frame is held. The
    // frames that the picture showed since the last block are those; when there are none, it brings one.
    const bool needsFrame = m_soundFrames.IsEmpty();
    if (needsFrame) ShowFrame(/*awaitsSound=*/true);
    const int into = m_soundFrames.Take(wanted);
    m_swf.WriteSoundStreamBlock(sound.coded, sound.pcm.size(), std::exchange(m_samplesToSkip, 0), into);
    m_soundFrameOffset = into - sound.frame;
    m_soundShowedLastFrame = needsFrame;
    return {.status = Flush(), .framesAdded = needsFrame ? 1 : 0};
}

WriteResult CSwfOutput::Close(std::uint32_t /*framesWritten*/) {
    return WriteResult::Of(m_swf.Close());
}

bool CSwfOutput::HoldsPicture() const {
    return m_firstPictureFrame && m_swf.StoredFrames() > *m_firstPictureFrame;
}

void CSwfOutput::AdaptJpegQuality(std::size_t frameBytes) {
    if (frameBytes < kSmallFrameBytes && m_nJpegQuality < kBestQuality) m_nJpegQuality += kQualityStep;
    if (frameBytes > kLargeFrameBytes && m_nJpegQuality > kWorstQuality) m_nJpegQuality -= kQualityStep;
}

void CSwfOutput::PlaceCursor() {
    m_cursor->Reset();
    Bytes pixels;
    CZStream().Deflate(m_cursor->UseArrowImage(), CZStream::Flush::Finish, pixels);
    const SwfBitmap arrow{SwfTagCode::DefineBitsLossless2, CCursorCapture::kSize, CCursorCapture::kSize,
                          pixels};
    // A player that scales the stage smooths the bitmap. Repeating, it would blend the arrow's left column
    // into the cursor's right edge, and its top row into the bottom edge.
    m_pCursorShape = m_stage.PlaceBitmap(arrow, m_cursor->Position(), CSwfStage::kCursorDepth, Point{},
                                         SwfFillType::Clipped);
}

int CSwfOutput::WriteSwfFrame(const FrameTick& tick, bool cursorMoved) {
    m_tickedAtMs = tick.elapsedMs;
    const int shownBefore = m_swf.FrameCount();
    // Where this picture goes. Where sound sets the pace, its frame may have been shown for a block of
    // sound that came in first; the picture still goes into it while it is held. Frames due before it
    // show the picture before.
    const int frame = tick.pacedFrame >= 0 ? tick.pacedFrame + m_soundFrameOffset
                                           : static_cast<int>(tick.framesWritten) + tick.frames - 1;
    const int room = CSwfWriter::kMaxFrames - shownBefore;
    bool intoShown = false;
    if (tick.pacedFrame >= 0 && frame >= shownBefore) {
        for (int i = 0; i < std::min(frame - shownBefore, room - 1); ++i) ShowFrame(/*awaitsSound=*/true);
    } else if (tick.pacedFrame >= 0 && frame == shownBefore - 1 && m_soundShowedLastFrame) {
        intoShown = m_swf.TakeBackLastFrame();
    }
    if (tick.keyFrame) m_stage.Clear();
    if (!m_firstPictureFrame) m_firstPictureFrame = m_swf.FrameCount();
    PlaceFrame(tick, m_swf.FrameCount(), m_stage);
    if (cursorMoved && m_pCursorShape) {
        m_pCursorShape->SetMatrix(m_cursor->Position());
        m_swf.PlaceObject(*m_pCursorShape);
    }

    // Ahead of every block of sound, which goes into the frame shown before.
    if (m_samplesToAnnounce) m_swf.WriteSoundStreamHead(*m_samplesToAnnounce);
    m_samplesToAnnounce.reset();

    // A picture that comes after its frame waits for the next rather than push every later one back.
    const int frames =
        std::clamp(frame + 1 - m_swf.FrameCount(), 0, CSwfWriter::kMaxFrames - m_swf.FrameCount());
    // A frame taken back has its sound already.
    for (int i = 0; i < frames; ++i) ShowFrame(/*awaitsSound=*/!(intoShown && i == 0));
    if (intoShown || frames > 0) m_soundShowedLastFrame = false;
    m_soundFrames.LetGoOfOld(tick.elapsedMs);
    return m_swf.FrameCount() - shownBefore;
}

void CSwfOutput::ShowFrame(bool awaitsSound) {
    m_swf.ShowFrame();
    if (awaitsSound && m_recordsSound) m_soundFrames.Shown(m_swf.FrameCount() - 1, m_tickedAtMs);
}

bool CSwfOutput::IsFull() const {
    return m_swf.FrameCount() == CSwfWriter::kMaxFrames || m_swf.FileLength() >= kMaxFileLength;
}

// With sound, the frame shown last stays out of the file too, so that a picture that comes late can
// still go into a frame that a block of sound has shown.
WriteStatus CSwfOutput::Flush() {
    if (m_recordsSound) m_swf.HoldFrom(m_soundFrames.HeldFrom(m_swf.FrameCount() - 1));
    if (!m_swf.Flush()) return WriteStatus::Failed;
    return IsFull() ? WriteStatus::Full : WriteStatus::Written;
}
