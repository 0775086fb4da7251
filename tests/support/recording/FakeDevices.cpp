/*
 * Simulates the screen, microphone, ticker and disks of a recorder, so that a test decides when
 * anything happens. What Show() draws waits as one box for TakeChanges(), while Advance() makes a
 * sine wave and calls the receiver given to Record(). Files of CFakeDisk are real but draw on a
 * shared budget of bytes; those of CBottomlessDisk only count. Both kinds refer to fields of their
 * disk, which must outlive them.
 */
#include "tests/support/recording/FakeDevices.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "shared/Rescale.h"
#include "tests/support/Desktop.h"
#include "tests/support/recording/Lesson.h"

namespace {

// The stream alone owns the receiver and CFakeSound holds a weak pointer, so destroying the stream
// ends the recording.
struct CFakeStream final : CSoundStream {
    std::shared_ptr<CSoundSystem::Receiver> receiver;
};

class CFakeFile final : public CFile {
public:
    CFakeFile(std::unique_ptr<CFile> file, std::uint64_t& room, bool& wasFull)
        : m_file(std::move(file)), m_room(room), m_wasFull(wasFull) {}

    std::uint64_t Size() const override { return m_file->Size(); }
    bool Write(ByteView bytes) override { return Reserve(Size() + bytes.size()) && m_file->Write(bytes); }
    bool WriteAt(std::uint64_t position, ByteView bytes) override {
        // Only bytes that exist already can be overwritten, so this never needs room.
        return position + bytes.size() <= Size() && m_file->WriteAt(position, bytes);
    }
    bool Close() override { return m_file->Close(); }

    // Charges only for growth beyond what this file has claimed. With 100 claimed and 50 of room,
    // Reserve(130) takes 30 and leaves 20; Reserve(160) then needs 30, is refused and sets
    // wasFull.
    bool Reserve(std::uint64_t size) override {
        if (size <= m_claimed) return true;
        if (size - m_claimed > m_room) {
            m_wasFull = true;
            return false;
        }
        if (!m_file->Reserve(size)) return false;
        // Charged after the real disk has agreed, so a failed reservation costs nothing.
        // exchange() returns the old claim.
        m_room -= size - std::exchange(m_claimed, size);
        return true;
    }

private:
    std::unique_ptr<CFile> m_file;
    std::uint64_t& m_room;
    bool& m_wasFull;
    std::uint64_t m_claimed = 0;
};

class CCountingFile final : public CFile {
public:
    explicit CCountingFile(std::uint64_t& size) : m_size(size) {}

    std::uint64_t Size() const override { return m_size; }
    bool Write(ByteView bytes) override { return (m_size += bytes.size()) > 0; }
    bool WriteAt(std::uint64_t, ByteView) override { return true; }
    bool Reserve(std::uint64_t) override { return true; }
    bool Close() override { return true; }

private:
    std::uint64_t& m_size;
};

}  // namespace

void CFakeTicker::Start(std::chrono::milliseconds newPeriod, Tick newTick) {
    // Nothing runs by itself: the tick is kept for the test to call.
    period = newPeriod;
    tick = std::move(newTick);
    started = true;
}

CFakeScreen::CFakeScreen(int width, int height, int depth)
    : m_pixels(FrameView::Allocate(m_storage, width, height, depth)) {}

void CFakeScreen::Show(const Picture& picture, int x, int y) {
    for (int row = 0; row < picture.height; ++row) {
        for (int column = 0; column < picture.width; ++column)
            m_pixels.SetRgb(x + column, y + row, picture.At(column, row));
    }
    m_drawnOn = m_drawnOn.United({x, y, x + picture.width, y + picture.height});
}

Picture CFakeScreen::Shown() const {
    return ToPicture(m_pixels);
}

// Gives one box around everything drawn since the last call, or a default one if nothing was.
// While reportsChanges is false the box is kept and goes on growing.
bool CFakeScreen::TakeChanges(std::vector<Rect>& boxes) {
    if (reportsChanges) boxes.push_back(std::exchange(m_drawnOn, {}));
    return reportsChanges;
}

std::optional<FrameView> CFakeScreen::Copy(const Rect& box) {
    // A box that reaches beyond the screen is refused, not clipped.
    if (!works || box.Intersected(Bounds()) != box) return std::nullopt;
    copiedPixels += box.Width() * box.Height();
    return m_pixels.Part(box);
}

void CFakeSound::Advance(double milliseconds) {
    // Locking keeps the receiver alive during the call, even if it drops its own stream.
    const std::shared_ptr<Receiver> receiver = m_receiver.lock();
    if (!receiver) return;
    // Fractions carry over to the next call. At 22050 Hz, 10 ms are 220.5 samples, so the first
    // call delivers 221 and the second 220.
    m_samplesDue += milliseconds * m_sampleRate / 1000;
    Sound sound;
    for (; static_cast<double>(m_samplesDelivered) < m_samplesDue; ++m_samplesDelivered) {
        const double seconds = static_cast<double>(m_samplesDelivered % m_sampleRate) / m_sampleRate;
        sound.push_back(static_cast<std::int16_t>(
            level * 32768 * std::sin(2 * std::numbers::pi * kMicrophoneHertz * seconds)));
    }
    // Elapsed ticks become samples: 500 ms at 8000 Hz give 4000. The 32-bit difference stays right
    // when the tick count wraps.
    const std::int64_t arrivedAt =
        clock ? Rescale(static_cast<std::int32_t>(clock->GetTickCount() - m_recordedFrom), m_sampleRate, 1000,
                        Rounding::Down)
              : m_samplesDelivered;
    (*receiver)({.samples = sound, .arrivedAt = arrivedAt});
}

std::unique_ptr<CSoundStream> CFakeSound::Record(int sampleRate, Receiver receiver) {
    m_sampleRate = sampleRate;
    m_recordedFrom = clock ? clock->GetTickCount() : 0;
    m_samplesDue = 0;
    m_samplesDelivered = 0;
    auto stream = std::make_unique<CFakeStream>();
    // A second recording replaces the first, whose receiver then hears nothing more.
    m_receiver = stream->receiver = std::make_shared<Receiver>(std::move(receiver));
    return stream;
}

std::unique_ptr<CFile> CFakeDisk::Create(const std::filesystem::path& path) {
    std::unique_ptr<CFile> file = disk.Create(path);
    return file ? std::make_unique<CFakeFile>(std::move(file), room, wasFull) : nullptr;
}

void CFakeDisk::Remove(const std::filesystem::path& path) {
    disk.Remove(path);
}

WriteFailure CFakeDisk::TakeFailure() {
    const WriteFailure real = disk.TakeFailure();
    // The real disk is asked in either case, but running out of `room` takes precedence.
    return std::exchange(wasFull, false) ? WriteFailure::DiskFull : real;
}

std::unique_ptr<CFile> CBottomlessDisk::Create(const std::filesystem::path&) {
    size = 0;
    return std::make_unique<CCountingFile>(size);
}
