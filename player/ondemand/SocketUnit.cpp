#include "player/ondemand/SocketUnit.h"

#include "shared/ByteReader.h"
#include "shared/ByteWriter.h"
#include "shared/Text.h"

namespace {

using Kind = SocketUnit::Kind;

constexpr std::size_t kFrameHeaderSize = 4;
constexpr std::string_view kRequestStart = "GET ";
constexpr std::size_t kNameOffset = kRequestStart.size() + 1;  // behind the slash

// The request is read up to its first blank, which must come within this many bytes.
constexpr std::size_t kLongestRequest = kLongestUnit - 1;

SocketUnit ParseRequest(std::string_view request) {
    if (!request.starts_with(kRequestStart.substr(0, std::min(request.size(), kRequestStart.size()))))
        return {.kind = Kind::Unanswered};
    request = request.substr(0, kLongestRequest);
    const std::size_t blank = request.find(' ', kNameOffset);
    if (blank == std::string_view::npos)
        return {.kind = request.size() < kLongestRequest ? Kind::Incomplete : Kind::Unanswered};
    const std::string_view name = request.substr(kNameOffset, blank - kNameOffset);
    const std::size_t mark = name.find('?');
    return {.kind = Kind::Request,
            .text = ToLowerAscii(name.substr(0, mark)),
            .query = std::string(mark == std::string_view::npos ? "" : name.substr(mark + 1))};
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

SocketUnit ParseSocketUnit(ByteView received, SocketTraffic traffic) {
    return traffic == SocketTraffic::Http ? ParseRequest(AsText(received))
                                          : ParseFrame(CByteReader(received));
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
