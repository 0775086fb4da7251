#include "recorder/engine/capture/CursorRecord.h"

#include "recorder/engine/capture/LzoPacker.h"
#include "shared/ByteWriter.h"

void AppendCursorRecord(CCursorCapture& cursor, bool keyFrame, Bytes& out) {
    if (keyFrame) cursor.Reset();
    if (!cursor.UpdateForAvi()) return;
    CByteWriter(out).U16Le(cursor.Position().x).U16Le(cursor.Position().y);
    if (cursor.ShapeChanged()) CLzoPacker::Compress(cursor.KeyedImage(), out);
}
