#include "recorder/engine/RecordingSession.h"

#include "shared/Rescale.h"

namespace {

constexpr int kShortestPeriodMs = 40;
constexpr int kMostFramesInATick = 200;

/// Every second sample is enough for a meter.
int PeakLevel(std::span<const std::int16_t> samples) {
    int peak = 0;
    for (std::size_t i = 0; i < samples.size(); i += 2) peak = std::max<int>(peak, samples[i]);
    return peak;
}

/// A full disk is told as such, whichever part of the output found it.
StartResult ToStartResult(OpenResult result, CFileSystem& files) {
    switch (result) {
    case OpenResult::Opened:
        return StartResult::Started;
    case OpenResult::H264Failed:
        return StartResult::H264Failed;
    case OpenResult::WindowsMediaFailed:
        return files.TakeFailure() == WriteFailure::DiskFull ? StartResult::DiskFull
                                                             : StartResult::WindowsMediaFailed;
    case OpenResult::FileFailed:
        break;
    }
    return files.TakeFailure() == WriteFailure::DiskFull ? StartResult::DiskFull : StartResult::FileFailed;
}

}  // namespace

CRecordingSession::CRecordingSession(const RecordingDevices& devices, SessionRequests requests)
    : m_devices(devices),
      m_requests(std::move(requests)),
      m_files(devices.files),
      m_grabber(devices.screen, devices.cursor, devices.clock),
      m_cursorCapture(devices.cursor),
      m_waveIn(devices.sound, devices.clock) {}

CRecordingSession::~CRecordingSession() {
    Stop();
}

StartResult CRecordingSession::Start(const RecordingPlan& plan, std::unique_ptr<COutput> output) {
    m_plan = plan;
    m_files.Begin();
    if (const StartResult result = OpenParts(*output); result != StartResult::Started) {
        output.reset();
        m_files.RemoveMade();
        m_grabber.Stop();
        m_audioEnc.Close();
        return result;
    }
    m_output = std::move(output);
    m_keyFrames = CKeyFrameRule(plan.fps);
    m_nCapturedFrames = 0;
    m_ended = m_failed = m_screenLost = false;
    m_nFramesWritten = 0;
    m_nState = RecordingState::Recording;
    m_clock.Start(Now(), plan.fps, plan.soundFormat.sampleRate);

    // A lesson without sound is better than none, so a missing device is no failure.
    if (plan.recordSound) {
        const std::uint32_t soundBegins = m_clock.SoundStartsAt() + LeadInMs();
        m_waveIn.Open(m_requests.callOnWaveInData, plan.samplesPerBuffer, plan.soundFormat.sampleRate,
                      soundBegins, plan.buffersPerSecond);
    }
    const std::chrono::milliseconds period(
        std::max<std::int64_t>(Rescale(1, 1000, plan.fps, Rounding::Down), kShortestPeriodMs));
    m_devices.ticker.Start(period, [this] { return OnTimer(); });
    return StartResult::Started;
}

// The file comes last, so that a start that fails has rarely made one.
StartResult CRecordingSession::OpenParts(COutput& output) {
    m_devices.screen.SetFrameRate(m_plan.fps);
    if (!m_grabber.Start(m_plan.region)) return StartResult::GrabberFailed;
    m_cursorCapture.Reset();
    m_cursorCapture.SetCaptureRect(m_grabber.CaptureRect(), m_grabber.Scale());

    if (m_plan.recordSound && m_plan.soundCoding != SoundCoding::None &&
        !m_audioEnc.Open(m_plan.soundFormat, m_plan.soundCoding == SoundCoding::WholeFrames)) {
        return StartResult::SoundEncoderFailed;
    }
    return ToStartResult(output.Open({.files = m_files,
                                      .cursor = m_cursorCapture,
                                      .path = m_plan.path,
                                      .width = m_grabber.Picture().width,
                                      .height = m_grabber.Picture().height,
                                      .depth = m_grabber.GetBitDepth(),
                                      .fps = m_plan.fps,
                                      .recordSound = m_plan.recordSound,
                                      .soundFormat = m_plan.soundFormat,
                                      .samplesPerBuffer = m_plan.samplesPerBuffer,
                                      .codingDelaySamples = CodingDelaySamples()}),
                         m_files);
}

// What the sound's coder puts before the first sample, where this recording codes its sound.
int CRecordingSession::CodingDelaySamples() const {
    const bool coded = m_plan.recordSound && m_plan.soundCoding != SoundCoding::None;
    return coded ? m_audioEnc.DelaySamples() : 0;
}

// The one place where the coder's delay meets the time line. A player brings each sample that much after
// its place, so the sound heard in the first moment is left out and the rest moves up by as much. A player
// of sound in frames skips the coder's lead-in, as the first block tells it to, and brings it on time.
std::uint32_t CRecordingSession::LeadInMs() const {
    if (m_plan.soundInFrames) return 0;
    return static_cast<std::uint32_t>(
        Rescale(CodingDelaySamples(), 1000, m_plan.soundFormat.sampleRate, Rounding::Nearest));
}

void CRecordingSession::Pause() {
    if (m_nState != RecordingState::Recording) return;
    m_nState = RecordingState::Paused;
    // One moment for both, so that sound and picture leave out the same time.
    const std::uint32_t now = Now();
    m_waveIn.Pause(now);
    m_clock.Pause(now);
}

void CRecordingSession::Resume() {
    if (m_nState != RecordingState::Paused) return;
    // The pause is measured once, so that sound and picture leave out the same time.
    m_waveIn.Resume(m_clock.Resume(Now()));
    m_nState = RecordingState::Recording;
}

std::optional<RecordingSummary> CRecordingSession::Stop() {
    const RecordingState was = m_nState.exchange(RecordingState::Stopped);
    if (was == RecordingState::Stopped) return std::nullopt;
    // The last moments of sound come in a little after they were heard.
    m_waveIn.Drain(Now(), was == RecordingState::Recording);
    const bool soundLost = m_waveIn.Lost();
    m_waveIn.Close();
    m_devices.ticker.Stop();
    OnWaveInData();
    FinishSound();

    const bool closed = m_output->Close(m_nFramesWritten).status != WriteStatus::Failed;
    const bool holdsPicture = m_output->HoldsPicture();
    const std::uint32_t framesWritten = m_output->FramesHeld(m_nFramesWritten);
    m_output.reset();
    // A file that no player shows anything of is worth nothing, and would only be mistaken for a lesson.
    if (!holdsPicture) m_files.RemoveMade();
    m_grabber.Stop();
    m_audioEnc.Close();
    return RecordingSummary{.failed = m_failed || !closed,
                            .holdsPicture = holdsPicture,
                            .framesWritten = framesWritten,
                            .capturedFrames = m_nCapturedFrames,
                            .soundLost = soundLost,
                            .screenLost = m_screenLost};
}

std::chrono::milliseconds CRecordingSession::OnTimer() {
    if (m_nState == RecordingState::Recording && !m_ended) Tick();
    // The next frame is grabbed right at its time, which is half a frame after it is due.
    const std::chrono::milliseconds period(FramesToMs(1, m_plan.fps));
    return std::min(m_clock.Until(FramesToMs(m_nFramesWritten, m_plan.fps), Now()), period);
}

void CRecordingSession::Tick() {
    const std::optional<std::uint32_t> pictureMs = m_clock.PictureMs(Now());
    const int due = pictureMs ? FramesDue(*pictureMs) : 0;
    if (due <= 0) return;
    const bool grabbed = m_grabber.GrabFrame();
    // A screen that the desktop took back does not come back; the file is closed with what it has.
    if (m_devices.screen.Loss() == ScreenLoss::Ended) {
        m_screenLost = true;
        EndRecording();
        return;
    }
    if (!grabbed) return;
    ++m_nCapturedFrames;

    FrameTick tick{.picture = m_grabber.Picture(),
                   .tiles = m_grabber.Tiles(),
                   .changed = m_grabber.GetDirtyRects(),
                   .keyFrame = m_keyFrames.NextIsKey(due, m_output->WantsKeyFrame()),
                   .frames = std::min(due, kMostFramesInATick),
                   .framesWritten = m_nFramesWritten,
                   .elapsedMs = *pictureMs};
    // The picture was grabbed now, so it is shown from the last of the frames that are due. Those before
    // it show the picture before.
    if (tick.frames > 1 && tick.framesWritten > 0 && !m_output->TimesFramesByClock()) {
        m_noChanges.assign(tick.tiles.size(), TileRect{});
        FrameTick repeat = tick;
        repeat.changed = m_noChanges;
        repeat.keyFrame = false;
        repeat.frames = tick.frames - 1;
        if (!WriteFrame(repeat)) return;
        tick.framesWritten += repeat.frames;
        tick.frames = 1;
    }
    WriteFrame(tick);
}

// A picture is shown from the frame whose time is nearest to the moment it was grabbed.
int CRecordingSession::FramesDue(std::uint32_t pictureMs) const {
    return static_cast<int>(Rescale(pictureMs, m_plan.fps, 1000, Rounding::Nearest) + 1 - m_nFramesWritten);
}

bool CRecordingSession::WriteFrame(const FrameTick& tick) {
    const WriteResult result = m_output->WriteFrame(tick);
    m_keyFrames.CountBytes(result.bytesSinceKey);
    if (result.status == WriteStatus::Written) m_nFramesWritten += tick.frames;
    Account(result);
    return result.status == WriteStatus::Written;
}

std::optional<int> CRecordingSession::OnWaveInData() {
    std::optional<int> level;
    // clang-tidy 16 does not see that the loop's condition checks `buffer`.
    // NOLINTBEGIN(bugprone-unchecked-optional-access)
    while (std::optional<CWaveIn::Buffer> buffer = m_waveIn.TakeBuffer()) {
        if (!m_ended) {
            level = PeakLevel(buffer->samples);
            WriteSound(*buffer);
        }
        m_waveIn.ReturnBuffer(std::move(*buffer));
    }
    // NOLINTEND(bugprone-unchecked-optional-access)
    return level;
}

void CRecordingSession::WriteSound(const CWaveIn::Buffer& buffer) {
    const std::span<const std::int16_t> pcm = buffer.samples;
    // Where the frames carry the sound, those of a time in which nothing was heard go without it, and the
    // silence is not coded.
    const bool unheard = buffer.silent && m_plan.soundInFrames;
    m_audioOut.clear();
    if (!unheard && m_plan.soundCoding != SoundCoding::None) m_audioEnc.Encode(pcm, m_audioOut);
    const CRecordingClock::SoundSpan span = m_clock.CountSound(pcm.size(), buffer.lead);
    Account(m_output->WriteSound(
        {.pcm = pcm, .coded = m_audioOut, .startMs = span.startMs, .endMs = span.endMs, .unheard = unheard}));
}

void CRecordingSession::FinishSound() {
    if (m_ended || !m_plan.recordSound || m_plan.soundCoding == SoundCoding::None) return;
    m_audioOut.clear();
    m_audioEnc.Finish(m_audioOut);
    if (m_audioOut.empty()) return;
    const std::uint32_t soundMs = m_clock.SoundMs();
    Account(m_output->WriteSound({.coded = m_audioOut, .startMs = soundMs, .endMs = soundMs}));
}

void CRecordingSession::Account(const WriteResult& result) {
    if (result.status == WriteStatus::Written) return;
    if (result.status == WriteStatus::Failed) m_failed = true;
    EndRecording();
}

void CRecordingSession::EndRecording() {
    if (!m_ended.exchange(true) && m_nState != RecordingState::Stopped) m_requests.callStop();
}
