#pragma once

#include "recorder/app/controls/ScreenOverlay.h"
#include "shared/Rect.h"

/// The outline of the rectangle that is being picked. It inverts what lies under it, so it shows on
/// any colour, and the mouse goes through it.
class CPickOutline : public CScreenOverlay {
public:
    CPickOutline() : CScreenOverlay(Qt::WindowTransparentForInput) {}

    /// Replaces the outline drawn before; `rect` is in device pixels.
    void DrawXorFrame(const Rect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
};
