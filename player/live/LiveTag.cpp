/*
 * Reads and writes the fields of FLV tags at fixed offsets, and draws the text out of script tags
 * and chat packets. The readers go through a bounds-checked reader, so a short tag needs no check
 * by the caller. TextOfTag picks the parser by the tag's type, and AppendTag builds a whole tag
 * with its trailer.
 */
#include "player/live/LiveTag.h"

#include "shared/ByteReader.h"
#include "shared/ByteWriter.h"
#include "shared/CodePage.h"

namespace {

constexpr std::size_t kSizeOffset = 1;
constexpr std::size_t kTimestampOffset = 4;
constexpr std::size_t kTimestampHighOffset = 7;
constexpr std::size_t kTextOffset = 4;
constexpr std::size_t kLongestChatLine = 1000;
constexpr std::uint8_t kCodecMask = 0x0F;
constexpr std::uint8_t kAvcCodec = 7;

CByteReader ReaderAt(ByteView tag, std::size_t offset) {
    CByteReader in(tag);
    in.Skip(offset);
    return in;
}

/// The tag holds two AMF strings, a name and the text.
std::optional<std::string> ScriptText(ByteView tag) {
    CByteReader in = ReaderAt(tag, kTagHeaderSize);
    in.Skip(1);  // The name's type marker
    // The name is skipped by its own length, as its content does not matter here.
    in.Skip(in.U16Be());
    in.Skip(3);  // The text's type marker and length; a zero byte ends it instead
    const std::string_view text = in.ZeroEndedText();
    return in.Ok() ? std::optional<std::string>(text) : std::nullopt;
}

/// Three lines: the sender, a number, and what was said.
std::optional<std::string> ChatText(ByteView packet) {
    const std::string_view text = ReaderAt(packet, kTextOffset).ZeroEndedText();
    // Without any line break the inner search gives npos, and adding 1 wraps it to 0; the outer
    // search then starts at the beginning and fails as well.
    const std::size_t secondBreak = text.find('\n', text.find('\n') + 1);
    if (secondBreak == std::string_view::npos) return std::nullopt;
    // For "A\n5\nhi" the second break is at 3: "A\n5\n" is kept as it is and "hi" is converted.
    // The limit counts bytes before the conversion.
    return std::string(text.substr(0, secondBreak + 1)) +
           FromCodePage936(text.substr(secondBreak + 1, kLongestChatLine));
}

}  // namespace

TagType TypeOfTag(ByteView tag) {
    return TagType{CByteReader(tag).U8()};
}

std::size_t DeclaredTagLength(ByteView tag) {
    // A size field of 5 gives 5 + 15 = 20.
    return ReaderAt(tag, kSizeOffset).U24Be() + kTagOverhead;
}

std::uint32_t TagTimestamp(ByteView tag) {
    CByteReader in = ReaderAt(tag, kTimestampOffset);
    const std::uint32_t low = in.U24Be();
    // The top byte lies behind the lower three: 0x01000010 is stored as 00 00 10 01.
    return std::uint32_t{in.U8()} << 24 | low;
}

ByteView TagData(ByteView tag) {
    // The check keeps the subtraction from wrapping. A tag of 20 bytes gives the 5 from offset 11.
    return tag.size() < kTagOverhead ? ByteView() : tag.subspan(kTagHeaderSize, tag.size() - kTagOverhead);
}

bool IsAvcTag(ByteView tag) {
    // The codec is the low half of the first data byte, so 0x17 counts as AVC.
    return (CByteReader(TagData(tag)).U8() & kCodecMask) == kAvcCodec;
}

std::optional<std::string> TextOfTag(ByteView tag) {
    switch (TypeOfTag(tag)) {
    case TagType::ScriptData:
        return ScriptText(tag);
    case TagType::Text:
        return ChatText(tag);
    default:
        return std::nullopt;
    }
}

void SetTagTimestamp(Bytes& tag, std::uint32_t timestamp) {
    // A tag without a full header is left unchanged, as the patch would write past its end.
    if (tag.size() < kTagHeaderSize) return;
    CByteWriter(tag).PatchU24Be(kTimestampOffset, timestamp);
    tag[kTimestampHighOffset] = static_cast<std::uint8_t>(timestamp >> 24);
}

void AppendTag(Bytes& out, TagType type, std::uint32_t timestamp, ByteView data) {
    CByteWriter tag(out);
    tag.U8(static_cast<std::uint8_t>(type)).U24Be(data.size()).U24Be(timestamp).U8(timestamp >> 24).U24Be(0);
    // The trailer counts header and data but not itself: 5 bytes of data give 16.
    tag.Append(data).U32Be(kTagHeaderSize + data.size());
}
