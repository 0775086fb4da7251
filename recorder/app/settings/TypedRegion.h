#pragma once

#include <QString>
#include <array>

#include "shared/Rect.h"

/// Left, top, width and height as the user has typed them.
using RegionTexts = std::array<QString, 4>;

struct TypedRegion {
    Rect region;
    /// What to tell the user; empty when the region is good.
    QString complaint;
    /// The text that is to be corrected first.
    std::size_t field = 0;
};

TypedRegion ParseRegion(const RegionTexts& texts, const Rect& screen);
