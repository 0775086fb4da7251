#pragma once

#include <atomic>

#include "recorder/engine/KeyFrameRule.h"
#include "recorder/engine/RecordingClock.h"
#include "recorder/engine/RecordingFiles.h"
#include "recorder/engine/RecordingPlan.h"
#include "recorder/engine/RecordingState.h"
#include "recorder/engine/Ticker.h"
#include "recorder/engine/capture/CursorCapture.h"
#include "recorder/engine/capture/ScreenGrabber.h"
#include "recorder/engine/output/Output.h"
#include "recorder/engine/sound/AudioEncoder.h"
#include "recorder/engine/sound/WaveIn.h"

/// The machine, as recording needs it.
struct RecordingDevices {
    const CClock& clock;
    CTicker& ticker;
    CScreen& screen;
    CCursorSource& cursor;
    CSoundSystem& sound;
    CFileSystem& files;
};

/// Calls that a session asks of the UI thread. They come on any thread and must only post.
struct SessionRequests {
    std::function<void()> callOnWaveInData;
    std::function<void()> callStop;
};

enum class StartResult {
    Started,
    GrabberFailed,
    FileFailed,
    /// The file could not be made or begun for want of room.
    DiskFull,
    H264Failed,
    WindowsMediaFailed,
    SoundEncoderFailed
};

struct RecordingSummary {
    /// Something could not be written. What came before it is still playable.
    bool failed = false;
    /// The file holds a picture that a player shows. Without one, it was removed.
    bool holdsPicture = false;
    std::uint32_t framesWritten = 0;
    /// Fewer than the frames written when the machine was too slow for the frame rate.
    std::uint32_t capturedFrames = 0;
    /// The sound device went away and did not come back: the rest of the recording is silent.
    bool soundLost = false;
    /// The desktop stopped sharing its screen, which ended the recording.
    bool screenLost = false;
};

/// Carries one recording after another from the screen and the sound input to an output. The UI thread
/// makes every public call; the ticker's thread runs the frame tick.
class CRecordingSession {
public:
    CRecordingSession(const RecordingDevices& devices, SessionRequests requests);
    ~CRecordingSession();

    /// After a failure the state is still Stopped, nothing is held and no file is left.
    [[nodiscard]] StartResult Start(const RecordingPlan& plan, std::unique_ptr<COutput> output);
    void Pause();
    void Resume();
    /// Nothing when there was no recording.
    std::optional<RecordingSummary> Stop();

    /// Codes and writes the sound buffers that are full; returns the peak level of the last.
    std::optional<int> OnWaveInData();

    RecordingState State() const { return m_nState; }
    const RecordingPlan& Plan() const { return m_plan; }
    std::uint32_t ElapsedSeconds() const { return m_nFramesWritten / m_plan.fps; }

private:
    StartResult OpenParts(COutput& output);
    int CodingDelaySamples() const;
    /// How much later than the picture's clock says the sound begins, for the coder's delay.
    std::uint32_t LeadInMs() const;
    std::chrono::milliseconds OnTimer();
    void Tick();
    /// How many frames a picture of this time stands for: those whose time has come since the last.
    int FramesDue(std::uint32_t pictureMs) const;
    bool WriteFrame(const FrameTick& tick);
    void WriteSound(const CWaveIn::Buffer& buffer);
    void FinishSound();
    void Account(const WriteResult& result);
    void EndRecording();
    std::uint32_t Now() const { return m_devices.clock.GetTickCount(); }

    RecordingDevices m_devices;
    SessionRequests m_requests;
    CRecordingFiles m_files;

    // Fixed while the ticker runs.
    RecordingPlan m_plan;
    std::unique_ptr<COutput> m_output;

    // Both threads.
    std::atomic<RecordingState> m_nState = RecordingState::Stopped;
    /// The output takes no more, and the stop is on its way.
    std::atomic<bool> m_ended = false;
    std::atomic<bool> m_failed = false;
    std::atomic<bool> m_screenLost = false;
    CRecordingClock m_clock;
    /// The recording's length in frames by its clock. The capture thread counts them.
    std::atomic<std::uint32_t> m_nFramesWritten = 0;

    // The capture thread.
    CScreenGrabber m_grabber;
    CCursorCapture m_cursorCapture;
    CKeyFrameRule m_keyFrames;
    std::vector<TileRect> m_noChanges;
    std::uint32_t m_nCapturedFrames = 0;

    // The UI thread.
    CAudioEncoder m_audioEnc;
    Bytes m_audioOut;
    CWaveIn m_waveIn;
};
