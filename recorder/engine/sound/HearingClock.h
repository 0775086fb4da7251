#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "shared/Rescale.h"

/// Works out when the sound that a device delivers was heard, from when its pieces come in, and lays
/// the pieces on a recording's time line.
///
/// A piece can come in late, never early, so the earliest that the stream's first sample can have been
/// heard is the smallest "arrival less the samples so far" over the pieces: that is the stream's
/// origin. It follows a device clock that runs a little slow, and two things move it further:
/// - A device that waits before its first data, or drops out for a while, comes back with an origin
///   that much later. That time was heard as silence.
/// - A program that was stopped for a moment gets everything that the server kept in one burst, whose
///   first pieces look late and whose last one is on time again. That sound keeps its place.
/// The two look alike at first, so pieces that look late are held until a piece is on time again, or
/// until they have kept coming late for long enough to be a gap. Only then are they placed. The first
/// pieces are held in the same way, as a device that was slow to answer may hand over what it kept.
///
/// Not thread-safe; its owner locks.
class CHearingClock {
public:
    /// Where a run of samples goes: `samples` null for silence. `heardAt` is when its first sample was
    /// heard, in samples from the time line's start.
    using Sink = std::function<void(const std::int16_t* samples, std::size_t count, std::int64_t heardAt)>;

    // Sound that is at most this far from its place is left where it falls, and the picture follows it;
    // further out, silence is put in, or the overlap left out.
    static constexpr std::int64_t kGapMs = 100;
    // A burst of kept sound is read in far less time than this.
    static constexpr std::int64_t kConfirmMs = 300;
    // How fast the origin may follow a device that runs slow, as a share of the time that passes: half,
    // far more than any sound card's error. A gap comes as a jump, and is told apart from this by its size.
    static constexpr std::int64_t kLeakDivisor = 2;
    // A server may hand its pieces over in a pattern that makes them look late by turns, as PipeWire's
    // graph does with seven of 43 ms and one of 21 ms for 40 ms pieces. The origin rises no further than
    // the earliest that the pieces of the last kSteadyMs say, unless that would leave it further than
    // kJitterMs behind the latest: then it follows a device that is really slow.
    static constexpr std::int64_t kSteadyMs = 500;
    static constexpr std::int64_t kJitterMs = 20;

    /// Times are counts of samples at `sampleRate`; the time line's first sample is the one heard at 0.
    void Start(int sampleRate);

    /// A piece that came in at `arrivedAt`.
    void Add(std::span<const std::int16_t> piece, std::int64_t arrivedAt, const Sink& sink);
    /// The recording is paused at `at`: sound heard from then on is left out, though what was heard
    /// before still comes in for a while and is kept.
    void Pause(std::int64_t at);
    /// The pause took so long, as the picture's clock measured it: it leaves out the same time, and
    /// sound heard from its end on is kept again.
    void LeaveOut(std::int64_t length);
    /// Places what is held, as it stands: the recording ends.
    void Flush(const Sink& sink);
    /// When the sound after the last sample placed was heard.
    std::int64_t PlacedUntil() const { return m_next; }

private:
    struct Piece {
        std::vector<std::int16_t> samples;
        std::int64_t first = 0;
    };
    /// A pause, by when its sound was heard.
    struct PauseSpan {
        std::int64_t from = 0;
        /// Unknown while it lasts.
        std::optional<std::int64_t> length;
        /// The time line has left out its length.
        bool leftOut = false;
    };

    std::int64_t Samples(std::int64_t ms) const { return Rescale(ms, m_sampleRate, 1000, Rounding::Nearest); }
    void Release(const Sink& sink);
    /// Samples, the first of which is the stream's sample `first`, less what was heard in a pause.
    void Place(std::span<const std::int16_t> samples, std::int64_t first, const Sink& sink);
    /// Samples to keep, the first of which was heard at `heardAt`.
    void PlaceRun(std::span<const std::int16_t> samples, std::int64_t heardAt, const Sink& sink);

    int m_sampleRate = 1;
    /// Samples that came in so far, kept or not.
    std::int64_t m_received = 0;
    bool m_hasOrigin = false;
    /// When the stream's first sample was heard.
    std::int64_t m_origin = 0;

    /// Nothing has been placed yet, or since a pause.
    bool m_waiting = true;
    /// When the sound of the time line's next sample was heard.
    std::int64_t m_next = 0;

    struct Claim {
        std::int64_t arrivedAt = 0;
        std::int64_t origin = 0;
    };
    /// What the pieces of the last kSteadyMs say of the origin.
    std::deque<Claim> m_claims;
    /// Where the origin would rise to by the piece that says `origin`.
    std::int64_t SteadyOrigin(std::int64_t arrivedAt, std::int64_t origin);

    /// Pauses whose sound may still come in, in order.
    std::deque<PauseSpan> m_pauses;

    std::deque<Piece> m_held;
    std::int64_t m_heldSince = 0;
    std::int64_t m_heldOrigin = 0;
};
