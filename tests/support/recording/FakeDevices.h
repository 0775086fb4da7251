#pragma once

// A machine to record from, moved by hand.

#include "platform/Cursor.h"
#include "platform/File.h"
#include "platform/Screen.h"
#include "platform/Sound.h"
#include "platform/posix/DiskFileSystem.h"
#include "recorder/engine/Ticker.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Picture.h"

struct CFakeTicker final : CTicker {
    std::chrono::milliseconds period{};
    Tick tick;
    /// The first tick comes at once.
    bool started = false;

    void Start(std::chrono::milliseconds newPeriod, Tick newTick) override;
    void Stop() override { tick = nullptr; }
};

class CFakeScreen final : public CScreen {
public:
    CFakeScreen(int width, int height, int depth = 32);

    void Show(const Picture& picture, int x = 0, int y = 0);
    Picture Shown() const;

    Rect Bounds() override { return {0, 0, m_pixels.width, m_pixels.height}; }
    int Depth() override { return m_pixels.depth; }
    bool BeginCapture(int, int) override { return works; }
    ScreenLoss Loss() override { return loss; }
    void EndCapture() override {}
    bool TakeChanges(std::vector<Rect>& boxes) override;
    std::optional<FrameView> Copy(const Rect& box) override;

    bool works = true;
    /// What Loss() says, for a screen that the desktop hands out.
    ScreenLoss loss = ScreenLoss::NoLoss;
    bool reportsChanges = true;
    int copiedPixels = 0;

private:
    Bytes m_storage;
    FrameView m_pixels;
    Rect m_drawnOn;
};

/// A solid square with its hot spot in the top-left corner.
struct CFakeCursor final : CCursorSource {
    static constexpr std::uint32_t kColour = 0xFF00FF;
    static constexpr int kSize = 16;

    Point position;
    CursorImage shape{1, kSize, kSize, {}, std::vector<std::uint32_t>(kSize* kSize, 0xFF000000 | kColour)};

    Point GetCursorPos() override { return position; }
    const CursorImage& GetCursorHandle() override { return shape; }
    const CursorImage& GetArrow() override { return shape; }
};

/// A microphone that hears kMicrophoneHertz, at half of full scale unless told otherwise.
class CFakeSound final : public CSoundSystem {
public:
    /// Of full scale, from the next sample delivered on.
    double level = 0.5;
    /// The clock by which pieces are stamped as they come in. Without one, each comes in the moment its
    /// last sample was heard.
    const CClock* clock = nullptr;

    /// Delivers the sound of this much time, if anybody records.
    void Advance(double milliseconds);

    std::unique_ptr<CSoundStream> Record(int sampleRate, Receiver receiver) override;
    bool SelectRecordingSource(RecordingSource which, bool) override {
        return which == RecordingSource::Microphone;
    }
    bool MicrophoneMute(bool&, bool) override { return false; }

private:
    std::weak_ptr<Receiver> m_receiver;
    int m_sampleRate = 0;
    double m_samplesDue = 0;
    std::int64_t m_samplesDelivered = 0;
    std::uint32_t m_recordedFrom = 0;
};

/// Real files, on a disk that has room for only so many more bytes, and no more than the real one has.
struct CFakeDisk final : CFileSystem {
    std::uint64_t room = UINT64_MAX;

    std::unique_ptr<CFile> Create(const std::filesystem::path& path) override;
    void Remove(const std::filesystem::path& path) override;
    WriteFailure TakeFailure() override;

    CDiskFileSystem disk;
    /// Set when `room` ran out.
    bool wasFull = false;
};

/// Counts the bytes of its latest file and keeps none, so that a test can write gigabytes.
struct CBottomlessDisk final : CFileSystem {
    std::uint64_t size = 0;

    std::unique_ptr<CFile> Create(const std::filesystem::path& path) override;
    void Remove(const std::filesystem::path&) override {}
};
