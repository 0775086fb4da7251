#pragma once

#include "shared/FrameView.h"

/// Writes baseline JFIF files: 4:2:0, with the standard's typical tables scaled for a quality.
class CJpegEncoder {
public:
    static constexpr int kDefaultQuality = 75;

    explicit CJpegEncoder(int quality = kDefaultQuality) { SetQuality(quality); }

    /// 1 to 100. Zero acts as 1, anything else as 100.
    void SetQuality(int quality);

    /// Appends a whole file for a picture of any depth; false, and nothing, when JPEG cannot hold its size.
    [[nodiscard]] bool Encode(const FrameView& picture, Bytes& out) const;

    /// Appends everything that stands before the scan data.
    void WriteHeaders(int width, int height, Bytes& out) const;

private:
    int m_nQuality = kDefaultQuality;
};
