#pragma once

#include "platform/wm/Formats.h"

/// Chooses quantisers by a leaky bucket: coded pictures fill it, time drains it at the stream's bit
/// rate, and the fuller it is, the coarser the next picture. Unlike libavcodec's own control it knows
/// that time passes between pictures, so a still screen sharpens.
class CRateControl {
public:
    struct Quantisers {
        int finest = 0;
        int coarsest = 0;
    };

    CRateControl() = default;
    CRateControl(int bitRate, WmTime window, Quantisers range);

    int QuantiserAt(WmTime time) const;
    void Spend(WmTime time, std::size_t bytes);

private:
    double m_bitRate = 0;
    WmTime m_window{};
    Quantisers m_range;
    /// When the bucket will be empty.
    WmTime m_drained{};
};
