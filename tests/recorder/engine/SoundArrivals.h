#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

/// How a sound server hands its pieces over, for the tests of the hearing clock and the sound line.
constexpr int kRate = 32'000;
// 40 ms of sound in each piece.
constexpr std::size_t kPieceSamples = 1280;

/// A moment of the simulation, as the sound system stamps it.
inline std::int64_t ArrivalSamples(double ms) {
    return std::llround(ms * kRate / 1000);
}

// When the nth piece comes in from PipeWire's graph, which hands 40 ms pieces over seven 43 ms and one
// 21 ms apart, so that they are late by up to 19 ms as they come. Its device runs a little slow.
constexpr double kPipeWireSlow = 320.9 / 320;
inline double PipeWireArrival(int n, double latencyMs) {
    return latencyMs + (n / 8) * 320.9 + (n % 8 < 7 ? (n % 8 + 1) * 42.7 : 320.9);
}
