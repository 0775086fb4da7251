#pragma once

#include <cstdint>

/// value x numerator / denominator without overflow, rounded half away from zero; -1 when the
/// denominator is 0.
constexpr std::int64_t MulDiv(std::int64_t value, std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 0) return -1;
    const std::int64_t product = value * numerator;
    const std::int64_t half = denominator / 2;
    return ((product < 0) == (denominator < 0) ? product + half : product - half) / denominator;
}

/// For values that are not negative.
template <typename T>
constexpr T RoundUp(T value, T multiple) {
    return (value + multiple - 1) / multiple * multiple;
}
