#pragma once

// A live stream outgrows 32 bits, so each session moves all its positions down by kWrapAmount when they
// reach kWrapAt. Sessions do so at slightly different moments, and translate each other's positions.

#include "p2p/cache/StreamCache.h"

constexpr std::uint32_t kWrapAt = 0xBFFF'FFFF;
constexpr std::uint32_t kWrapAmount = 0x7FFF'FFFF;

/// A peer's position in our own terms.
inline std::uint32_t RebasePosition(const CStreamCache& cache, std::uint32_t position) {
    constexpr std::uint32_t kFarApart = 0x3FFF'FFFF;
    const std::uint32_t own = cache.GetWritePosition();
    if (cache.m_bOnDemand) return position;
    if (position >= kWrapAmount && own < kWrapAmount && position - own > kFarApart)
        return position - kWrapAmount;
    if (position < kWrapAmount && own >= kWrapAmount && own - position > kFarApart)
        return position + kWrapAmount;
    return position;
}

/// How far we tell peers that we have come.
inline std::uint32_t OfferedPosition(const CStreamCache& cache) {
    return cache.IsComplete() ? cache.GetProgressMap().GetTotal() : cache.GetWritePosition();
}
