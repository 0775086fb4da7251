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
    m_nFps = setup.fps;
    m_sampleRate = setup.soundFormat.sampleRate;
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
    WriteSwfFrame(tick, cursorMoved);
    return {.status = Flush(), .bytesSinceKey = static_cast<std::uint32_t>(bytes)};
}

WriteResult CSwfOutput::WriteSound(const SoundBlock& sound) {
    const std::scoped_lock lock(m_cs);
    const int wanted = FrameOfSound(m_soundSamples);
    m_soundSamples += static_cast<std::int64_t>(sound.pcm.size());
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

    // A block goes into the frame of its time, also when it comes late, while that frame is held. One that
    // comes before its picture shows its frame, and those before it, for the picture to go into still;
    // and so does one whose frame has its sound already.
    bool shown = ShowFramesBefore(wanted + 1);
    if (m_soundFrames.IsEmpty()) {
        ShowFrame(/*awaitsSound=*/true);
        shown = true;
    }
    const int into = m_soundFrames.Take(wanted);
    m_swf.WriteSoundStreamBlock(sound.coded, sound.pcm.size(), std::exchange(m_samplesToSkip, 0), into);
    if (shown) m_soundShowedLastFrame = true;
    return {.status = Flush()};
}

WriteResult CSwfOutput::Close(std::uint32_t /*framesWritten*/) {
    return WriteResult::Of(m_swf.Close());
}

bool CSwfOutput::HoldsPicture() const {
    return m_firstPictureFrame && m_swf.StoredFrames() > *m_firstPictureFrame;
}

std::uint32_t CSwfOutput::FramesHeld(std::uint32_t /*framesWritten*/) const {
    return static_cast<std::uint32_t>(m_swf.StoredFrames());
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

// A picture shows from the frame whose time is nearest to the moment it was grabbed, as in every other
// format: the sound's first sample, which the movie plays from its start, was heard half a frame before
// the start of the video clock.
int CSwfOutput::FrameOfPicture(std::uint32_t elapsedMs) const {
    return static_cast<int>(Rescale(elapsedMs, m_nFps, 1000, Rounding::Nearest));
}

// Frame n holds the sound from sample n × rate / fps on, to the nearest frame for a block that does not
// begin on a frame's edge. A player that keeps pace with streaming sound shows frame n as that sample is
// heard.
int CSwfOutput::FrameOfSound(std::int64_t sample) const {
    return static_cast<int>(Rescale(sample, m_nFps, m_sampleRate, Rounding::Nearest));
}

void CSwfOutput::WriteSwfFrame(const FrameTick& tick, bool cursorMoved) {
    m_tickedAtMs = tick.elapsedMs;
    // Where this picture goes. Its frame may have been shown for a block of sound that came in first; the
    // picture still goes into it while it is held. Frames due before it show the picture before.
    const int frame = FrameOfPicture(tick.elapsedMs);
    bool intoShown = false;
    if (!ShowFramesBefore(frame) && frame == m_swf.FrameCount() - 1 && m_soundShowedLastFrame)
        intoShown = m_swf.TakeBackLastFrame();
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
}

bool CSwfOutput::ShowFramesBefore(int frame) {
    const int frames = std::min(frame, CSwfWriter::kMaxFrames - 1) - m_swf.FrameCount();
    for (int i = 0; i < frames; ++i) ShowFrame(/*awaitsSound=*/true);
    return frames > 0;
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
