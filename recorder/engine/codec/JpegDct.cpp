#include "recorder/engine/codec/JpegDct.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kSide = 8;

// The butterflies' factors, in 256ths.
constexpr int k0_383 = 98;
constexpr int k0_541 = 139;
constexpr int k0_707 = 181;
constexpr int k1_307 = 334;

constexpr int Times(int value, int factor) {
    return value * factor >> 8;
}

/// Works on all eight columns in step, which the compiler turns into vector instructions.
void TransformColumns(JpegBlock& block) {
    for (int column = 0; column < kSide; ++column) {
        const auto at = [&](int row) -> std::int32_t& { return block[row * kSide + column]; };
        const int sum07 = at(0) + at(7), sum16 = at(1) + at(6), sum25 = at(2) + at(5), sum34 = at(3) + at(4);
        const int gap07 = at(0) - at(7), gap16 = at(1) - at(6), gap25 = at(2) - at(5), gap34 = at(3) - at(4);

        const int outer = sum07 - sum34;
        const int evenTurn = Times(sum16 - sum25 + outer, k0_707);
        at(0) = sum07 + sum34 + sum16 + sum25;
        at(4) = sum07 + sum34 - sum16 - sum25;
        at(2) = outer + evenTurn;
        at(6) = outer - evenTurn;

        const int low = gap34 + gap25, high = gap16 + gap07;
        const int shared = Times(low - high, k0_383);
        const int lowTurn = Times(low, k0_541) + shared;
        const int highTurn = Times(high, k1_307) + shared;
        const int middle = Times(gap25 + gap16, k0_707);
        at(5) = gap07 - middle + lowTurn;
        at(3) = gap07 - middle - lowTurn;
        at(1) = gap07 + middle + highTurn;
        at(7) = gap07 + middle - highTurn;
    }
}

JpegBlock Transposed(const JpegBlock& block) {
    JpegBlock result;
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column)
            result[column * kSide + row] = block[row * kSide + column];
    }
    return result;
}

/// What the transform leaves in a coefficient, in 16384ths.
int ScaleFactor(int position) {
    const auto along = [](int k) {
        return k == 0 ? 1 : std::numbers::sqrt2 * std::cos(k * std::numbers::pi / 16);
    };
    return static_cast<int>(std::lround(16384 * along(position / kSide) * along(position % kSide)));
}

}  // namespace

void ForwardDct(JpegBlock& block) {
    JpegBlock rows = Transposed(block);
    TransformColumns(rows);
    block = Transposed(rows);
    TransformColumns(block);
}

JpegDivisors MakeDivisors(const JpegQuantTable& table, DivisorRounding rounding) {
    // Three bits fewer than the factors' fourteen: the transform also scales everything by 8.
    constexpr int kShift = 11;
    const int half = rounding == DivisorRounding::Nearest ? 1 << (kShift - 1) : 0;
    JpegDivisors divisors;
    for (int i = 0; i < kJpegBlockValues; ++i)
        divisors[i] = std::max((table[i] * ScaleFactor(i) + half) >> kShift, 1);
    return divisors;
}

void Quantize(JpegBlock& block, const JpegDivisors& divisors) {
    for (int i = 0; i < kJpegBlockValues; ++i) {
        const int half = divisors[i] >> 1;
        // Exact for numbers this small, and unlike an integer division it has a vector instruction.
        const auto rounded = static_cast<float>(block[i] + (block[i] < 0 ? -half : half));
        block[i] = static_cast<std::int32_t>(rounded / static_cast<float>(divisors[i]));
    }
}
