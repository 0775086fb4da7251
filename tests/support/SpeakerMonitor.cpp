#include "tests/support/SpeakerMonitor.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Five milliseconds hold two periods of any tone that the tests play, so a window of a tone has its peak.
constexpr std::size_t kWindow = kSoundRate / 200;
constexpr int kAudible = 32768 / 100;
/// How long the speakers must have been one way before an act is timed.
constexpr std::size_t kSteady = kSoundRate * 3 / 10;
/// How long a silence must last to count as the sound's end, and not a gap in it.
constexpr std::size_t kSettled = kSoundRate / 5;
constexpr std::size_t kLongestWait = kSoundRate * 4;

}  // namespace

CSpeakerMonitor::CSpeakerMonitor()
    : CSpeakerMonitor([] {
          int ends[2] = {-1, -1};
          if (pipe2(ends, O_CLOEXEC) != 0) std::abort();
          return Pipe(ends[0], ends[1]);
      }()) {}

// A short latency, so that what has been heard is never far behind what has been played.
CSpeakerMonitor::CSpeakerMonitor(Pipe pipe)
    : m_pipe(std::move(pipe.first)),
      m_recorder({"parec", "--device=speakers.monitor", "--format=s16le", "--channels=1",
                  "--rate=" + std::to_string(kSoundRate), "--latency-msec=10"},
                 pipe.second.Get()),
      m_reader([this] { Read(); }) {}

CSpeakerMonitor::~CSpeakerMonitor() {
    m_recorder.Kill();
    m_reader.join();
}

void CSpeakerMonitor::Read() {
    std::array<std::uint8_t, 4096> bytes{};
    std::size_t kept = 0;  // a sample's first byte, whose second has not come yet
    for (;;) {
        const ssize_t got = read(m_pipe.Get(), bytes.data() + kept, bytes.size() - kept);
        if (got <= 0) return;
        const std::size_t total = kept + static_cast<std::size_t>(got);
        const std::size_t whole = total / 2 * 2;
        const Sound samples = SoundFromBytes(ByteView(bytes.data(), whole));
        {
            const std::lock_guard lock(m_lock);
            m_sound.insert(m_sound.end(), samples.begin(), samples.end());
        }
        kept = total - whole;
        if (kept > 0) bytes[0] = bytes[whole];
    }
}

std::size_t CSpeakerMonitor::Heard() const {
    const std::lock_guard lock(m_lock);
    return m_sound.size();
}

std::optional<bool> CSpeakerMonitor::SoundsAt(std::size_t sample) const {
    const std::lock_guard lock(m_lock);
    if (sample + kWindow > m_sound.size()) return std::nullopt;
    const auto window = std::span(m_sound).subspan(sample, kWindow);
    return std::ranges::any_of(window, [](std::int16_t value) { return std::abs(value) >= kAudible; });
}

bool CSpeakerMonitor::SteadyBefore(std::size_t end, bool sounding) const {
    if (end < kSteady) return false;
    for (std::size_t sample = end - kSteady; sample + kWindow <= end; sample += kWindow)
        if (SoundsAt(sample) != sounding) return false;
    return true;
}

std::optional<std::size_t> CSpeakerMonitor::FindChange(std::size_t start, bool sounding) const {
    for (std::size_t sample = start;; sample += kWindow) {
        const std::optional<bool> sounds = SoundsAt(sample);
        if (!sounds) return std::nullopt;
        if (*sounds != sounding) continue;
        if (sounding) return sample;
        // A silence counts once it has lasted; a sound within it starts the search again there.
        const std::size_t end = sample + kSettled;
        std::size_t next = sample + kWindow;
        for (; next < end; next += kWindow) {
            const std::optional<bool> later = SoundsAt(next);
            if (!later) return std::nullopt;
            if (*later) break;
        }
        if (next >= end) return sample;
        sample = next - kWindow;
    }
}

std::optional<std::chrono::milliseconds> CSpeakerMonitor::TimeToChange(bool sounding,
                                                                       const std::function<void()>& act) {
    if (!WaitUntil([&] { return SteadyBefore(Heard(), !sounding); })) return std::nullopt;
    const std::size_t start = Heard();
    act();
    std::optional<std::size_t> change;
    const bool changed = WaitUntil([&] {
        change = FindChange(start, sounding);
        return change || Heard() > start + kLongestWait;
    });
    if (!changed || !change) return std::nullopt;
    return std::chrono::milliseconds((*change - start) * 1000 / kSoundRate);
}
