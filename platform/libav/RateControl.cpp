#include "platform/libav/RateControl.h"

#include <cmath>

CRateControl::CRateControl(int bitRate, WmTime window, Quantisers range)
    : m_bitRate(bitRate), m_window(window), m_range(range) {}

int CRateControl::QuantiserAt(WmTime time) const {
    const double fullness = std::clamp(1.0 * (m_drained - time) / m_window, 0.0, 1.0);
    // A picture's size goes by the quantiser's ratio, not by its difference.
    const double span = 1.0 * m_range.coarsest / m_range.finest;
    return static_cast<int>(std::lround(m_range.finest * std::pow(span, fullness)));
}

void CRateControl::Spend(WmTime time, std::size_t bytes) {
    const std::chrono::duration<double> cost(8.0 * static_cast<double>(bytes) / m_bitRate);
    // What overflows is forgiven: a busy minute must not blur the quiet one after it.
    m_drained = std::min(std::max(m_drained, time) + std::chrono::round<WmTime>(cost), time + m_window);
}
