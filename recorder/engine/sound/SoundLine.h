#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "recorder/engine/sound/HearingClock.h"
#include "shared/Rescale.h"

/// Lays the sound of a recording's inputs on its time line, by when each was heard, and adds them up. It
/// alone decides where sound goes: which time is a gap, what a pause leaves out, and how far the picture
/// follows the sound's drift.
///
/// Each input has a hearing clock that says when its pieces were heard. A run of sound goes on from where
/// the input's last one ended, so that nothing is cut or doubled, as long as that is within kGapMs of
/// where it was heard; further out, or for an input's first run, its first after its device started
/// anew or after a pause, it goes exactly where it was heard, and the time between is silence or is left
/// out. The time line and the hearing drift apart as a device's clock and the system's do: the picture
/// takes that up, following the lead of the first input that goes on, once it is more than
/// kLargestLeadMs from where it stood. Another input's drift against that one is put right by its gaps.
///
/// The sum is handed on as far as every input that delivers has placed its sound. One that has
/// delivered nothing for kPatienceMs is not waited for, and what it brings later for time already handed
/// on is left out. That time counts only while the program runs, so a program that was stopped for a
/// moment waits for every input's kept sound.
///
/// Times are counts of samples at the recording's rate; the time line's first sample is the one heard at
/// 0, and arrivals are on the same clock. Not thread-safe; its owner locks.
class CSoundLine {
public:
    /// Where a run of the sum goes: `samples` null where nothing was heard. `lead` is how much later than
    /// its place on the time line it was heard, less the pauses, as far as the picture must follow.
    using Sink = std::function<void(const std::int16_t* samples, std::size_t count, std::int64_t lead)>;

    // Sound that is at most this far from where the input's last run ended goes on from there.
    static constexpr std::int64_t kGapMs = 100;
    // The sound and the picture may be this far apart before the picture is moved. A sound device's clock
    // seldom keeps the system's pace to a hundredth, so this is reached every few seconds, and a step
    // this small is not seen.
    static constexpr std::int64_t kLargestLeadMs = 20;
    // An input that has delivered nothing for this long has stopped, and the others go on without it.
    static constexpr std::int64_t kPatienceMs = 250;
    // Pieces come in every few hundredths; a longer wait between any two is the program stopped.
    static constexpr std::int64_t kAwakeStepMs = 100;

    void Start(int sampleRate);

    /// A piece of input `input` that came in at `arrivedAt`; `afresh` for the first since its device
    /// started anew. Hands on what the sum has complete.
    void Add(std::size_t input, std::span<const std::int16_t> piece, std::int64_t arrivedAt, bool afresh,
             const Sink& sink);
    /// The recording is paused at `at`: sound heard from then on is left out, though what was heard
    /// before still comes in for a while and is kept.
    void Pause(std::int64_t at);
    /// The pause took so long, as the picture's clock measured it: it leaves out the same time, and
    /// sound heard from its end on is kept again.
    void LeaveOut(std::int64_t length);
    /// Places what is held and hands on all that is placed, as it stands: the recording ends.
    void Flush(const Sink& sink);
    /// When the sound after the last sample handed on was heard.
    std::int64_t HeardUntil() const { return m_released + m_leftOut + m_lead; }

private:
    struct Input {
        CHearingClock hearing;
        /// Where on the time line its next sample goes.
        std::int64_t next = 0;
        /// Its next run goes exactly where it was heard.
        bool exact = true;
        /// The pauses it has passed, and the time that they left out.
        std::size_t pausesPassed = 0;
        std::int64_t leftOut = 0;
        /// The awake time of its last piece.
        std::int64_t lastAwake = 0;
    };
    /// A pause, by when its sound was heard; its length is unknown while it lasts.
    struct PauseSpan {
        std::int64_t from = 0;
        std::optional<std::int64_t> length;
    };
    /// From where on the time line the picture follows the sound by `lead`.
    struct LeadChange {
        std::int64_t from = 0;
        std::int64_t lead = 0;
    };

    std::int64_t Samples(std::int64_t ms) const { return Rescale(ms, m_sampleRate, 1000, Rounding::Nearest); }
    bool WaitedFor(const Input& input) const { return m_awake - input.lastAwake <= Samples(kPatienceMs); }
    /// Where the hearing clock of input `index` hands its sound.
    CHearingClock::Sink PlacerOf(std::size_t index);
    /// Samples of input `index` heard from `heardAt` on, less what was heard in a pause.
    void Place(std::size_t index, std::span<const std::int16_t> samples, std::int64_t heardAt);
    void PlaceRun(std::size_t index, std::span<const std::int16_t> samples, std::int64_t heardAt);
    /// The input that the picture follows goes on `off` from where it was heard.
    void Follow(std::size_t index, std::int64_t off);
    void Mix(std::span<const std::int16_t> samples, std::int64_t at);
    /// Hands on the sum up to `until`.
    void Release(std::int64_t until, const Sink& sink);

    int m_sampleRate = 1;
    std::vector<Input> m_inputs;
    std::vector<PauseSpan> m_pauses;
    /// The time that the pauses so far have left out.
    std::int64_t m_leftOut = 0;

    /// How much later than its place the sound is heard, less the pauses, as the picture follows it; and
    /// the changes of that which the time line handed on has not reached yet.
    std::int64_t m_lead = 0;
    std::deque<LeadChange> m_leadChanges;
    std::int64_t m_releasedLead = 0;

    /// Time that passed between pieces while the program ran, and when the last piece came in.
    std::int64_t m_awake = 0;
    std::optional<std::int64_t> m_lastArrival;

    /// The time line handed on so far; the sum after it, and whether anything was heard there.
    std::int64_t m_released = 0;
    std::vector<std::int32_t> m_sum;
    std::vector<bool> m_heard;
    std::vector<std::int16_t> m_out;
};
