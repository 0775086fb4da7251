#pragma once

#include "recorder/engine/codec/JpegTables.h"

/// 8 x 8 samples around 0, or their coefficients, in natural order.
using JpegBlock = std::array<std::int32_t, kJpegBlockValues>;

/// The fast integer DCT of Arai, Agui and Nakajima. The coefficients come out scaled; the divisors undo it.
void ForwardDct(JpegBlock& block);

/// In natural order; never below 1.
using JpegDivisors = std::array<std::int32_t, kJpegBlockValues>;

enum class DivisorRounding { Down, Nearest };

JpegDivisors MakeDivisors(const JpegQuantTable& table, DivisorRounding rounding);

/// Divides in place, rounding half away from zero.
void Quantize(JpegBlock& block, const JpegDivisors& divisors);
