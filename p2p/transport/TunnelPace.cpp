#include "p2p/transport/TunnelPace.h"

#include <algorithm>

#include "shared/Arithmetic.h"

namespace {

// Rates are bytes for this many steps.
constexpr std::uint32_t kStepsPerRate = 15;
constexpr double kHeadroom = 1.05;
constexpr double kOverload = 1.3;
constexpr std::uint32_t kToleratedResends = 30;
constexpr std::int64_t kKeepingUpPercent = 95;

}  // namespace

bool CTunnelPace::BeginStep() {
    ++m_nTicks;
    for (const auto what : {&Traffic::sentBytes, &Traffic::ackedBytes, &Traffic::resends})
        m_total.*what -= ThisStep().*what;
    ThisStep() = {};
    if (m_nTicks <= kRememberedSteps) return true;

    const std::uint32_t sendRate = m_total.sentBytes * kStepsPerRate / kRememberedSteps;
    const std::uint32_t ackedRate = m_total.ackedBytes * kStepsPerRate / kRememberedSteps;
    const auto provenRate = static_cast<std::uint32_t>(kHeadroom * ackedRate);
    if (m_nRateLimit == 0) {
        m_nRateLimit = provenRate;
        return true;
    }
    const bool overloaded = kOverload * ackedRate < sendRate;
    m_nRateLimit = overloaded ? (sendRate + ackedRate) / 2 : std::max(m_nRateLimit, provenRate);
    return sendRate <= m_nRateLimit || m_total.resends <= kToleratedResends;
}

void CTunnelPace::Count(std::uint32_t Traffic::*what, std::size_t amount) {
    ThisStep().*what += amount;
    m_total.*what += amount;
}

bool CTunnelPace::IsKeepingUp() const {
    return MulDiv(m_total.ackedBytes, 100, m_total.sentBytes) >= kKeepingUpPercent;
}
