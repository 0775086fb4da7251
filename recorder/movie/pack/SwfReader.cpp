#include "recorder/movie/pack/SwfReader.h"

#include "shared/ByteReader.h"

namespace {

void SkipRect(CByteReader& in) {
    // Five bits give the width of the four fields that follow them.
    const int bits = 5 + 4 * (in.U8() >> 3);
    in.Skip((bits - 1) / 8);
}

SwfTag ReadTag(CByteReader& in) {
    const int head = in.U16Le();
    const int shortLength = head & kSwfLongLength;
    return {static_cast<SwfTagCode>(head >> kSwfLengthBits),
            in.Take(shortLength == kSwfLongLength ? in.U32Le() : shortLength)};
}

}  // namespace

std::optional<SwfMovie> ReadSwf(ByteView file) {
    CByteReader in(file);
    if (in.FixedText(3) != "FWS") return std::nullopt;
    SwfMovie movie;
    in.Skip(1);  // The version.
    movie.fileLength = in.U32Le();
    SkipRect(in);
    in.Skip(2);  // The frame rate.
    movie.frameCount = in.U16Le();
    while (in.Remaining() > 0) movie.tags.push_back(ReadTag(in));
    return in.Ok() ? std::optional(movie) : std::nullopt;
}
