#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

#include "shared/Rescale.h"

/// Works out when the sound that one device delivers was heard, from when its pieces come in. Where the
/// sound goes on the recording's time line is not its business but the sound line's.
///
/// A piece can come in late, never early, so the earliest that the stream's first sample can have been
/// heard is the smallest "arrival less the samples so far" over the pieces: that is the stream's
/// origin. It follows a device clock that runs a little slow, and two things move it further:
/// - A device that waits before its first data, or drops out for a while, comes back with an origin
///   that much later. That time was heard as silence.
/// - A program that was stopped for a moment gets everything that the server kept in one burst, whose
///   first pieces look late and whose last one is on time again. That sound keeps its place.
/// The two look alike at first, so pieces that look late are held until a piece is on time again, or
/// until they have kept coming late for long enough to be a gap. Only then are they handed on. The first
/// pieces are held in the same way, as a device that was slow to answer may hand over what it kept.
///
/// Not thread-safe; its owner locks.
class CHearingClock {
public:
    /// Where a run of samples goes, with when its first sample was heard, in the unit and on the clock of
    /// the arrivals.
    using Sink = std::function<void(std::span<const std::int16_t> samples, std::int64_t heardAt)>;

    // A piece whose origin is this much later than the stream's looks late: the device may have been
    // silent meanwhile.
    static constexpr std::int64_t kLateMs = 100;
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

    /// Times are counts of samples at `sampleRate`.
    void Start(int sampleRate);

    /// A piece that came in at `arrivedAt`.
    void Add(std::span<const std::int16_t> piece, std::int64_t arrivedAt, const Sink& sink);
    /// The device has started anew, as one does that had gone: what comes next follows on from no earlier
    /// sound, and says afresh when it was heard. What is held is handed on first.
    void Restart(const Sink& sink);
    /// Hands on what is held, as it stands: the recording ends.
    void Flush(const Sink& sink);
    /// Pieces are held, not yet handed on.
    bool Holding() const { return !m_held.empty(); }

private:
    struct Piece {
        std::vector<std::int16_t> samples;
        std::int64_t first = 0;
    };
    struct Claim {
        std::int64_t arrivedAt = 0;
        std::int64_t origin = 0;
    };

    std::int64_t Samples(std::int64_t ms) const { return Rescale(ms, m_sampleRate, 1000, Rounding::Nearest); }
    void Release(const Sink& sink);
    /// Where the origin would rise to by the piece that says `origin`.
    std::int64_t SteadyOrigin(std::int64_t arrivedAt, std::int64_t origin);

    int m_sampleRate = 1;
    /// Samples that came in so far.
    std::int64_t m_received = 0;
    bool m_hasOrigin = false;
    /// When the stream's first sample was heard.
    std::int64_t m_origin = 0;
    /// What the pieces of the last kSteadyMs say of the origin.
    std::deque<Claim> m_claims;

    std::deque<Piece> m_held;
    std::int64_t m_heldSince = 0;
    std::int64_t m_heldOrigin = 0;
};
