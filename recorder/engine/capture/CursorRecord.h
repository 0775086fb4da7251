#pragma once

#include "recorder/engine/capture/CursorCapture.h"

/// Follows the cursor and appends what KZS2 packets and the raw container store of it: nothing when it
/// is unchanged, else its position, then its packed image when that is new. A key frame, where a
/// player may begin, carries both.
void AppendCursorRecord(CCursorCapture& cursor, bool keyFrame, Bytes& out);
