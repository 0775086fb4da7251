#pragma once

#include <cstdint>
#include <span>
#include <vector>

/// Adds up inputs that deliver at their own times and by their own clocks. Each input is laid on the
/// sum's time line by when its sound was heard, so one that began to deliver later than another is not
/// made late by what the other had delivered meanwhile.
///
/// A piece can come in late, never early, so an input's first sample was heard at the latest when its
/// first piece came in, less that piece's length. Then its samples follow on, until the input starts
/// again and the time it was away is laid as silence.
class CSoundSum {
public:
    /// An input that falls more than `patience` samples behind counts as silent for that time.
    CSoundSum(std::size_t inputs, std::size_t patience);

    /// A piece that came in at `arrivedAt`, a count of samples on a steady clock. Returns the part of the
    /// sum that is complete now, valid until the next call.
    std::span<const std::int16_t> Add(std::size_t input, std::span<const std::int16_t> samples,
                                      std::int64_t arrivedAt);
    /// The input starts again, as a device does that has come back: its next piece is laid anew.
    void Restart(std::size_t input) { m_inputs[input].placed = false; }

private:
    struct Input {
        std::vector<std::int16_t> waiting;
        bool placed = false;
    };

    /// Where on the time line the sound of a piece goes that has just begun to come in.
    std::span<const std::int16_t> Place(Input& input, std::span<const std::int16_t> samples,
                                        std::int64_t arrivedAt);

    std::vector<Input> m_inputs;
    std::size_t m_patience;
    /// The last piece to come in, and where on the time line its end lies: the time line's nearest
    /// tie to the clock, which does not drift away as an input's device clock would over a lesson.
    bool m_tied = false;
    std::int64_t m_tieAt = 0;
    std::int64_t m_tiePlace = 0;
    /// Samples of the sum handed on so far.
    std::int64_t m_summed = 0;
    std::vector<std::int16_t> m_sum;
};
