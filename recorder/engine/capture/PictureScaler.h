#pragma once

#include <array>
#include <memory>

#include "recorder/engine/capture/PictureScale.h"
#include "shared/FrameView.h"

struct AVFrame;
struct SwsContext;

/// Shrinks the capture area into the recording's picture a band of rows at a time, so that only what
/// changed is scaled, and every band comes out as it would from scaling the whole area. Each colour is
/// scaled as a plane of its own, so no colour is converted on the way. Used by one thread at a time.
class CPictureScaler {
public:
    CPictureScaler();
    CPictureScaler(const CPictureScaler&) = delete;
    CPictureScaler& operator=(const CPictureScaler&) = delete;
    ~CPictureScaler();

    /// The area starts black.
    [[nodiscard]] bool Setup(const PictureScale& scale, int depth);

    /// The area at its full size, for the caller to lay copies of the screen into.
    const FrameView& Area() const { return m_area; }
    /// Takes in what was laid into this part of Area().
    void Update(const Rect& inArea);

    /// The part of the picture whose pixels may depend on this part of the area.
    Rect Reach(const Rect& inArea) const;
    /// Scales these rows of the picture from the area as it is now.
    [[nodiscard]] bool ScaleRows(int top, int bottom);
    /// A part of the rows scaled last, laid out as the picture is.
    FrameView Scaled(const Rect& inPicture);

private:
    struct FreeFrame {
        void operator()(AVFrame* frame) const;
    };
    struct FreeContext {
        void operator()(SwsContext* context) const;
    };
    using Frame = std::unique_ptr<AVFrame, FreeFrame>;

    void Pack(const Rect& inPicture);

    PictureScale m_scale;
    Bytes m_areaBits;
    FrameView m_area;
    Bytes m_scaledBits;
    FrameView m_scaled;
    /// Blue, green and red, at the area's size and at the picture's.
    std::array<Bytes, 3> m_areaPlanes;
    std::array<Bytes, 3> m_scaledPlanes;
    std::array<Frame, 3> m_areaFrames;
    std::array<Frame, 3> m_scaledFrames;
    std::unique_ptr<SwsContext, FreeContext> m_context;
};
