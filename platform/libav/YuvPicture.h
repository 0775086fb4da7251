#pragma once

#include "platform/libav/Libav.h"
#include "shared/FrameView.h"
#include "shared/Rect.h"

/// A 4:2:0 copy of the screen, kept up to date band by band: only the rows that changed are converted.
class CYuvPicture {
public:
    /// Width and height are even.
    [[nodiscard]] bool Create(int width, int height, int depth);

    /// The first update converts everything.
    [[nodiscard]] bool Update(const FrameView& picture, std::span<const Rect> changed);
    AVFrame& Frame() { return *m_frame; }

private:
    [[nodiscard]] bool ConvertBand(const FrameView& picture, int top);

    AvFrame m_frame;
    Handle<SwsContext, sws_freeContext> m_converter;
    int m_bandRows = 0;
    bool m_filled = false;
};
