/*
 * Writes the FLV container: a file header, a metadata tag, then the tags that callers build with
 * AppendFlvTag. Open writes the metadata with a duration of 0, and Close overwrites it once the
 * duration is known. The lock in Write keeps the tags of two threads from mixing.
 */
#include "recorder/engine/output/flv/FlvFile.h"

#include <bit>

namespace {

constexpr std::uint8_t kFileHeader[] = {
    'F', 'L', 'V', 1,  // The version.
    5,                 // Sound and video, even when there is no sound.
    0,   0,   0,   9,  // The size of this header.
    0,   0,   0,   0,  // The size of the tag before the first.
};

enum AmfType { kAmfNumber = 0, kAmfString = 2, kAmfEcmaArray = 8, kAmfObjectEnd = 9 };

CByteWriter& WriteAmfText(std::string_view text, CByteWriter& out) {
    return out.U16Be(text.size()).Text(text);
}

void WriteAmfProperty(std::string_view name, double value, CByteWriter& out) {
    WriteAmfText(name, out).U8(kAmfNumber).U64Be(std::bit_cast<std::uint64_t>(value));
}

}  // namespace

void AppendFlvTag(FlvTagType type, std::uint32_t timeMs, std::initializer_list<std::uint8_t> head,
                  ByteView body, Bytes& out) {
    constexpr int kStreamId = 0;
    const std::size_t start = out.size();
    CByteWriter tag(out);
    tag.U8(static_cast<int>(type)).U24Be(head.size() + body.size());
    // The low 24 bits of the time come first and the top 8 follow: 16,777,217 ms is written as 1
    // and then 1.
    tag.U24Be(timeMs).U8(timeMs >> 24).U24Be(kStreamId).Append(head).Append(body);
    // The closing size includes the 11 fixed bytes in front: 2 bytes of `head` and 100 of `body`
    // give 113.
    tag.U32Be(tag.Size() - start);
}

bool CFlvFile::Open(const OutputSetup& setup) {
    m_width = setup.width;
    m_height = setup.height;
    m_file = setup.files.Create(setup.path);
    Bytes head(std::begin(kFileHeader), std::end(kFileHeader));
    WriteFlvMetaData(0, head);
    return m_file && Write(head);
}

bool CFlvFile::Write(ByteView tags) {
    const std::lock_guard lock(m_cs);
    return m_file->Write(tags);
}

bool CFlvFile::Close(std::uint32_t durationMs) {
    if (!m_file) return true;
    Bytes metaData;
    WriteFlvMetaData(durationMs, metaData);
    const std::unique_ptr<CFile> file = std::move(m_file);
    // The new tag fits exactly over the one from Open, since each number in it takes 8 bytes
    // whatever its value.
    const bool updated = file->WriteAt(sizeof kFileHeader, metaData);
    return file->Close() && updated;
}

void CFlvFile::WriteFlvMetaData(std::uint32_t durationMs, Bytes& out) const {
    const std::uint32_t wholeSeconds = durationMs / 1000;
    Bytes script;
    CByteWriter amf(script);
    // The 3 is the number of properties below and has to follow any change to them.
    WriteAmfText("onMetaData", amf.U8(kAmfString)).U8(kAmfEcmaArray).U32Be(3);
    WriteAmfProperty("duration", wholeSeconds, amf);
    WriteAmfProperty("width", m_width, amf);
    WriteAmfProperty("height", m_height, amf);
    WriteAmfText("", amf).U8(kAmfObjectEnd);
    AppendFlvTag(FlvTagType::Script, 0, {}, script, out);
}
