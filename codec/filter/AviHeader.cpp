/*
 * Walks the chunks at the start of an AVI file in one pass and remembers whether the last stream
 * header was a video one, so that a sound stream's format is passed over.
 */
#include "codec/filter/AviHeader.h"

#include "shared/ByteReader.h"

namespace {

std::optional<BITMAPINFOHEADER> ReadBitmapHeader(CByteReader in) {
    const BITMAPINFOHEADER header{.biSize = in.U32Le(),
                                  .biWidth = static_cast<std::int32_t>(in.U32Le()),
                                  .biHeight = static_cast<std::int32_t>(in.U32Le()),
                                  .biPlanes = in.U16Le(),
                                  .biBitCount = in.U16Le(),
                                  .biCompression = in.U32Le()};
    // A chunk too short for these fields gives nothing.
    return in.Ok() ? std::optional(header) : std::nullopt;
}

}  // namespace

// Each stream's format follows its header, so the lists can be read as one flat run of chunks.
std::optional<BITMAPINFOHEADER> ReadAviVideoFormat(ByteView fileStart) {
    CByteReader in(fileStart);
    bool inVideoStream = false;
    while (in.Remaining() > 0) {
        const std::uint32_t id = in.U32Le();
        const std::uint32_t size = in.U32Le();
        if (id == FourCc("RIFF") || id == FourCc("LIST")) {
            // Only the list's type is consumed, so the next turn reads the list's first child. The
            // media data begins at movi, and the search ends there.
            if (in.U32Le() == FourCc("movi")) break;
            continue;
        }
        CByteReader chunk(in.Take(size));
        // Chunks are padded to an even length: one of 5 bytes fills 6.
        in.Skip(size % 2);
        if (id == FourCc("strh")) inVideoStream = chunk.U32Le() == FourCc("vids");
        if (id == FourCc("strf") && inVideoStream) return ReadBitmapHeader(chunk);
    }
    return std::nullopt;
}
