#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "shared/FrameView.h"

/// Where the colours of a 32-bit pixel lie in memory, as compositors send them. The byte without meaning
/// and alpha are alike to us: a screen is opaque.
enum class PixelOrder {
    Bgrx,
    Rgbx,
    Xrgb,
    Xbgr,
};

/// The order of a stream's format number; nullopt for a format that is not one of these.
using FormatOrder = std::optional<PixelOrder> (*)(std::uint32_t format);

/// One buffer of a stream as it came: its bytes, and where the picture lies in them.
struct StreamPicture {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    PixelOrder order = PixelOrder::Bgrx;

    /// False when the rows that the header claims do not lie inside the bytes.
    bool Fits() const;
};

/// Copies a box of the picture into `into`, a 32-bit picture of the box's size, in the order of our frames.
void CopyPixels(const StreamPicture& picture, const Rect& box, const FrameView& into);
