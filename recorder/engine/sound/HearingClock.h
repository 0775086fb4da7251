#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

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
    /// Where a run of samples goes: `samples` null for silence. `heardAtMs` is when its first sample
    /// was heard, from the time line's start.
    using Sink = std::function<void(const std::int16_t* samples, std::size_t count, double heardAtMs)>;

    // Sound that is at most this far from its place is left where it falls, and the picture follows it;
    // further out, silence is put in, or the overlap left out.
    static constexpr double kGapMs = 100;
    // A burst of kept sound is read in far less time than this.
    static constexpr double kConfirmMs = 300;
    // How fast the origin may follow a device that runs slow, as a share of the time that passes: far
    // more than any sound card's error. A gap comes as a jump, and is told apart from this by its size.
    static constexpr double kLeak = 0.5;
    // A server may hand its pieces over in a pattern that makes them look late by turns, as PipeWire's
    // graph does with seven of 43 ms and one of 21 ms for 40 ms pieces. The origin rises no further than
    // the earliest that the pieces of the last kSteadyMs say, unless that would leave it further than
    // kJitterMs behind the latest: then it follows a device that is really slow.
    static constexpr double kSteadyMs = 500;
    static constexpr double kJitterMs = 20;

    /// The time line's first sample is the one heard at `firstAtMs`; times are milliseconds on any clock
    /// that the caller keeps to.
    void Start(int sampleRate, double firstAtMs);

    /// A piece that came in at `arrivedAtMs`.
    void Add(std::span<const std::int16_t> piece, double arrivedAtMs, const Sink& sink);
    /// The recording is paused at `atMs`: sound heard from then on is left out, though what was heard
    /// before still comes in for a while and is kept.
    void Pause(double atMs);
    /// The pause took so long, as the picture's clock measured it: it leaves out the same time, and
    /// sound heard from its end on is kept again.
    void LeaveOut(double ms);
    /// Places what is held, as it stands: the recording ends.
    void Flush(const Sink& sink);
    /// When the sound after the last sample placed was heard, from the time line's start.
    double PlacedUntilMs() const { return m_nextMs - m_firstAtMs; }

private:
    struct Piece {
        std::vector<std::int16_t> samples;
        std::int64_t first = 0;
    };
    /// A pause, by when its sound was heard.
    struct PauseSpan {
        double fromMs = 0;
        /// Unknown while it lasts.
        std::optional<double> lengthMs;
        /// The time line has left out its length.
        bool leftOut = false;
    };

    double Ms(std::int64_t samples) const { return static_cast<double>(samples) * 1000 / m_sampleRate; }
    std::int64_t Samples(double ms) const;
    void Release(const Sink& sink);
    /// Samples, the first of which is the stream's sample `first`, less what was heard in a pause.
    void Place(std::span<const std::int16_t> samples, std::int64_t first, const Sink& sink);
    /// Samples to keep, the first of which was heard at `heardMs`.
    void PlaceRun(std::span<const std::int16_t> samples, double heardMs, const Sink& sink);
    /// How many of the samples from `heardMs` on were heard before `untilMs`, at most `count`.
    std::size_t SamplesBefore(double untilMs, double heardMs, std::size_t count) const;

    int m_sampleRate = 1;
    double m_firstAtMs = 0;
    /// Samples that came in so far, kept or not.
    std::int64_t m_received = 0;
    bool m_hasOrigin = false;
    double m_originMs = 0;

    /// Nothing has been placed yet, or since a pause.
    bool m_waiting = true;
    /// When the sound of the time line's next sample was heard.
    double m_nextMs = 0;

    struct Claim {
        double arrivedAtMs = 0;
        double originMs = 0;
    };
    /// What the pieces of the last kSteadyMs say of the origin.
    std::deque<Claim> m_claims;
    /// Where the origin would rise to by the piece that says `originMs`.
    double SteadyOriginMs(double arrivedAtMs, double originMs);

    /// Pauses whose sound may still come in, in order.
    std::deque<PauseSpan> m_pauses;

    std::deque<Piece> m_held;
    double m_heldSinceMs = 0;
    double m_heldOriginMs = 0;
};
