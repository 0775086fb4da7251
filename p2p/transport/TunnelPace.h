#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/// How a tunnel has fared during its last 300 pump steps, and whether it should hold back.
class CTunnelPace {
public:
    /// Begins the next pump step. False when the tunnel sends more than gets through, and must pause.
    [[nodiscard]] bool BeginStep();

    void CountSent(std::size_t bytes) { Count(&Traffic::sentBytes, bytes); }
    void CountAcknowledged(std::size_t bytes) { Count(&Traffic::ackedBytes, bytes); }
    void CountResend() { Count(&Traffic::resends, 1); }

    /// Nearly all that was sent has arrived, so the next datagram need not wait for the timer.
    bool IsKeepingUp() const;

private:
    static constexpr std::size_t kRememberedSteps = 300;

    struct Traffic {
        std::uint32_t sentBytes = 0;
        std::uint32_t ackedBytes = 0;
        std::uint32_t resends = 0;
    };

    Traffic& ThisStep() { return m_history[m_nTicks % kRememberedSteps]; }
    void Count(std::uint32_t Traffic::*what, std::size_t amount);

    std::array<Traffic, kRememberedSteps> m_history{};
    Traffic m_total;
    std::uint64_t m_nTicks = 0;
    std::uint32_t m_nRateLimit = 0;
};
