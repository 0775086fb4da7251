#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

/// Sound being recorded; it ends with this object, after which the receiver is not called again.
class CSoundStream {
public:
    virtual ~CSoundStream() = default;
    /// The sound went away and has not come back yet.
    virtual bool Lost() const { return false; }
};

/// Mono samples of one of the stream's inputs, as they came in from its device.
///
/// `arrivedAt` is when, stamped once by the sound system as the piece arrives: a count of samples at the
/// recording's rate, from the moment that Record() was called, on the steady clock. Samples, because
/// everything that works out when sound was heard compares arrivals with counts of samples, which is then
/// exact; the time is turned into that unit once, here.
struct SoundPiece {
    /// Which input, counted from 0. A stream that records two devices, the microphone and what the
    /// computer plays, hands each on apart; the recorder adds them by when they were heard.
    std::size_t input = 0;
    std::span<const std::int16_t> samples;
    std::int64_t arrivedAt = 0;
    /// The input's device has started anew, as one does that had gone and come back: this piece follows
    /// on from no earlier sound of the input.
    bool afresh = false;
};

enum class RecordingSource { StereoMix, Microphone };

/// The sound input and its mixer. The choice of source is ours alone: no other program's sound changes.
class CSoundSystem {
public:
    /// Gets pieces of any length, on a thread of the sound system.
    using Receiver = std::function<void(const SoundPiece&)>;

    virtual ~CSoundSystem() = default;

    /// Records the selected source; null without a working device.
    virtual std::unique_ptr<CSoundStream> Record(int sampleRate, Receiver receiver) = 0;

    /// Makes `which` the source when `select` is set. Returns whether it is the source now.
    virtual bool SelectRecordingSource(RecordingSource which, bool select) = 0;
    /// Whether the microphone is kept out of the stereo mix. With `set`, `muted` is stored first.
    /// `muted` gets the state from before the call; false on failure.
    virtual bool MicrophoneMute(bool& muted, bool set) = 0;
};
