#pragma once

#include <cstdint>
#include <span>
#include <vector>

/// Adds up inputs that deliver at their own times and by their own clocks.
class CSoundSum {
public:
    /// An input that falls more than `patience` samples behind counts as silent for that time.
    CSoundSum(std::size_t inputs, std::size_t patience) : m_waiting(inputs), m_patience(patience) {}

    /// Returns the part of the sum that is complete now, valid until the next call.
    std::span<const std::int16_t> Add(std::size_t input, std::span<const std::int16_t> samples);

private:
    std::vector<std::vector<std::int16_t>> m_waiting;
    std::size_t m_patience;
    std::vector<std::int16_t> m_sum;
};
