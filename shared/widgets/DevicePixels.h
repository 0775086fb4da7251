#pragma once

// Qt places windows in scaled pixels. Point and Rect count the screen's own, as captures do.

#include <QRect>

#include "shared/Rect.h"

Point ToDevicePixels(QPointF global);

/// A rectangle of scaled pixels that covers all of `device`, as tightly as the scale factor allows.
QRect CoveringRect(const Rect& device);

/// All monitors together.
Rect DeviceScreenBounds();
