/*
 * Writes a numbered JPEG file for the first tick and for each later one whose picture changed.
 * m_nJpgIndex is both the number of the next file and the count of those written, so it goes up
 * only after WritePicture succeeds.
 */
#include "recorder/engine/output/jpeg/JpegOutput.h"

#include <cstdio>

#include "recorder/engine/capture/CursorStamp.h"

namespace {

constexpr int kLastPicture = 1000;

}  // namespace

std::filesystem::path CJpegOutput::PicturePath(const std::filesystem::path& path, int index) {
    // Wide enough for the longest int. Three digits are the least, not the most: 7 gives x_007.jpg
    // and 1000 gives x_1000.jpg.
    char suffix[sizeof "_-2147483648.jpg"];
    std::snprintf(suffix, sizeof suffix, "_%03d.jpg", index);
    return std::filesystem::path(path).replace_extension().concat(suffix);
}

OpenResult CJpegOutput::Open(const OutputSetup& setup) {
    m_files = &setup.files;
    m_cursor = &setup.cursor;
    m_path = setup.path;
    if (!m_bitmapEnc.Setup(setup.width, setup.height, setup.depth, true)) return OpenResult::FileFailed;

    // A folder that cannot be written fails the start, as in the other formats.
    const std::filesystem::path first = PicturePath(m_path, 0);
    if (!m_files->Create(first)) return OpenResult::FileFailed;
    m_files->Remove(first);
    return OpenResult::Opened;
}

WriteResult CJpegOutput::WriteJpgFrame(const FrameTick& tick) {
    // The first frame counts even when it is all white, like the one that it is compared with.
    const bool first = m_nJpgIndex == 0;
    // Compared before the cursor is painted in, so a cursor that moves over a still screen makes
    // no picture.
    const bool changed =
        !m_bitmapEnc.MergeDirtyRects(tick.picture, first ? tick.tiles : tick.changed).empty();
    if (!first && !changed) return {};

    const CCursorStamp cursor(*m_cursor, tick.picture);
    if (!WritePicture(tick.picture)) return {WriteStatus::Failed};
    // Numbers 0 to 1000 are used, 1001 pictures in all. Full comes with the last of them, which
    // has been written.
    return {++m_nJpgIndex > kLastPicture ? WriteStatus::Full : WriteStatus::Written};
}

bool CJpegOutput::WritePicture(const FrameView& picture) {
    m_jfif.clear();
    if (!m_jpeg.Encode(picture, m_jfif)) return false;
    const std::filesystem::path path = PicturePath(m_path, m_nJpgIndex);
    const std::unique_ptr<CFile> file = m_files->Create(path);
    if (!file) return false;
    const bool written = file->Write(m_jfif) && file->Close();
    if (!written) m_files->Remove(path);
    return written;
}
