#pragma once

#include <cstdint>

/// Which way a rescaled time goes when it falls between two counts of the new unit.
enum class Rounding {
    /// Towards minus infinity: the count of whole units that have passed.
    Down,
    /// Towards plus infinity: the first count at which the time has passed.
    Up,
    /// To the nearest count, and halves away from zero.
    Nearest,
};

/// A count of one unit as a count of another: `value` × `to` / `from`, exact for any 64-bit value whose
/// result fits, rounded as asked. A time is kept as a count in the unit of its stream and goes through
/// here, once, into any other.
constexpr std::int64_t Rescale(std::int64_t value, std::int64_t to, std::int64_t from, Rounding rounding) {
    if (from < 0) {
        from = -from;
        to = -to;
    }
    const __int128 product = static_cast<__int128>(value) * to;
    __int128 quotient = product / from;
    const __int128 remainder = product % from;
    if (remainder == 0) return static_cast<std::int64_t>(quotient);
    const bool negative = remainder < 0;
    switch (rounding) {
    case Rounding::Down:
        if (negative) --quotient;
        break;
    case Rounding::Up:
        if (!negative) ++quotient;
        break;
    case Rounding::Nearest:
        if (2 * (negative ? -remainder : remainder) >= from) quotient += negative ? -1 : 1;
        break;
    }
    return static_cast<std::int64_t>(quotient);
}
