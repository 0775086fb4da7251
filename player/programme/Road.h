#pragma once

#include <cstddef>

/// One way that a programme's data takes from Quelm to the viewer.
class CRoad {
public:
    virtual ~CRoad() = default;

    /// Moves what has arrived, every 100 ms. False when the programme cannot be read any more.
    [[nodiscard]] virtual bool Pump() = 0;
    /// Every 500 ms.
    virtual void UpdatePlayStatus() {}

protected:
    /// So that one run of the pump cannot hold up the window.
    static constexpr int kPassesPerTick = 100;
    static constexpr std::size_t kFileBlockBytes = 4096;
};
