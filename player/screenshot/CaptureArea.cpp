#include "player/screenshot/CaptureArea.h"

#include "shared/Arithmetic.h"

namespace {

constexpr int kGrid = 4;
constexpr int kSmallestSide = 64;

}  // namespace

CaptureArea ChooseCaptureArea(const Rect& framed, const Rect& screen) {
    const bool isBeside = framed.right <= screen.left || framed.left >= screen.right;
    const bool isAboveOrBelow = framed.bottom <= screen.top || framed.top >= screen.bottom;
    if (isBeside && isAboveOrBelow) return {};

    const Rect visible = framed.Intersected(screen);
    // Rounding reaches past the edge of a screen that is 1366 wide, so it is cut once more.
    const Rect rect = Rect{RoundUp(visible.left, kGrid), RoundUp(visible.top, kGrid),
                           RoundUp(visible.right, kGrid), RoundUp(visible.bottom, kGrid)}
                          .Intersected(screen);
    const bool isTooSmall = rect.Width() < kSmallestSide || rect.Height() < kSmallestSide;
    return {isTooSmall ? CaptureArea::Verdict::TooSmall : CaptureArea::Verdict::Usable, rect};
}
