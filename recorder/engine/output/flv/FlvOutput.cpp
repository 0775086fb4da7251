/*
 * Paints the cursor into each picture, works out which boxes may differ and leaves the coding to
 * the derived class, whose tags all go through one file.
 */
#include "recorder/engine/output/flv/FlvOutput.h"

#include "recorder/engine/capture/CursorStamp.h"

OpenResult CFlvOutput::Open(const OutputSetup& setup) {
    m_nFps = setup.fps;
    m_cursor = &setup.cursor;
    Bytes headers;
    // A codec that fails ends Open before a file is created.
    if (const OpenResult codecs = OpenCodecs(setup, headers); codecs != OpenResult::Opened) return codecs;
    const bool opened = m_file.Open(setup) && (headers.empty() || m_file.Write(headers));
    return opened ? OpenResult::Opened : OpenResult::FileFailed;
}

WriteResult CFlvOutput::WriteFrame(const FrameTick& tick) {
    // Has to stay in scope until WriteFlvFrame returns, which expects the cursor in the picture.
    const CCursorStamp cursor(*m_cursor, tick.picture);
    return WriteFlvFrame(tick, m_dirty.Update(tick, cursor.Box()));
}

bool CFlvOutput::WriteVideoTag(ByteView tag) {
    const bool written = WriteTags(tag);
    m_holdsPicture = m_holdsPicture || written;
    return written;
}

WriteResult CFlvOutput::Close(std::uint32_t framesWritten) {
    return WriteResult::Of(m_file.Close(FramesToTime(framesWritten)));
}
