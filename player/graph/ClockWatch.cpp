#include "player/graph/ClockWatch.h"

#include <utility>

namespace {

// A busy machine may hold a clock's reading back by a few seconds, never ahead by this much.
constexpr std::int64_t kMostAhead = 60'000'000'000;
// No clock of this machine counts this far from its start, which is boot at the earliest.
constexpr std::uint64_t kLatestTime = std::uint64_t{1} << 62;

}  // namespace

bool CClockWatch::Leapt(const void* source, std::uint64_t clock, std::int64_t wall) {
    const std::optional<Reading> last = std::exchange(m_last, Reading{source, clock, wall});
    if (clock >= kLatestTime) return true;
    if (!last || last->source != source) return false;
    // Wrapped, so that a clock that went back shows as one that leapt.
    const auto ran = static_cast<std::int64_t>(clock - last->clock);
    return ran < 0 || ran - (wall - last->wall) > kMostAhead;
}
