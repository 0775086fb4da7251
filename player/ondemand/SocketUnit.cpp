#include "player/ondemand/SocketUnit.h"

#include "shared/ByteReader.h"
#include "shared/ByteWriter.h"
#include "shared/Text.h"

namespace {

using Kind = SocketUnit::Kind;

constexpr std::size_t kFrameHeaderSize = 4;
constexpr std::string_view kRequestStart = "GET ";
constexpr std::size_t kNameOffset = kRequestStart.size() + 1;  // behind the slash

SocketUnit ParseRequest(std::string_view request) {
    const std::size_t blank = request.find(' ', kNameOffset);
    if (blank >= kLongestUnit)
        return {.kind = request.size() < kLongestUnit ? Kind::Incomplete : Kind::TooLong};
    const std::string_view name = request.substr(kNameOffset, blank - kNameOffset);
    return {.kind = Kind::Request, .text = ToLowerAscii(name.substr(0, name.find('?')))};
}

SocketUnit ParseFrame(CByteReader in) {
    SocketUnit frame{.kind = Kind::Frame, .marker = in.U8(), .command = VodCommand{in.U8()}};
    const std::size_t bodyLength = in.U16Le();
    frame.length = kFrameHeaderSize + bodyLength;
    if (frame.length > kLongestUnit) return {.kind = Kind::TooLong};
    frame.text = in.FixedText(bodyLength);
    return in.Ok() ? frame : SocketUnit{};
}

}  // namespace

SocketUnit ParseSocketUnit(ByteView received) {
    const std::string_view text = AsText(received);
    return text.starts_with(kRequestStart) ? ParseRequest(text) : ParseFrame(CByteReader(received));
}

Bytes MakeVodRequestFrame(std::string_view name) {
    const std::size_t bodyLength = name.size() + 1;
    if (kFrameHeaderSize + bodyLength > kLongestUnit) return {};
    Bytes frame;
    CByteWriter out(frame);
    out.U8(kFrameMarker)
        .U8(static_cast<std::uint8_t>(VodCommand::Address))
        .U16Le(bodyLength)
        .Text(name)
        .U8(0);
    return frame;
}
