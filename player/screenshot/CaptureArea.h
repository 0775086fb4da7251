#pragma once

#include "shared/Rect.h"

/// What a screenshot takes of a framed rectangle.
struct CaptureArea {
    enum class Verdict { Usable, TooSmall, OffScreen };

    Verdict verdict = Verdict::OffScreen;
    /// The part on the screen, its edges rounded up to multiples of four.
    Rect rect;
};

CaptureArea ChooseCaptureArea(const Rect& framed, const Rect& screen);
