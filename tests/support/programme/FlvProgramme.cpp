/*
 * Turns an FLV file into frames for a live stream that can repeat without end. ReadMovie splits
 * the file into tags and sets metadata and codec setup apart; HeaderFrame builds the stream header
 * from those and from averages over the file, and MakeFlvProgramme makes one piece of each
 * remaining tag. A Movie consists of views into the file's bytes, which must outlive it, while the
 * finished programme holds copies. Chat lines are framed on their own, as a tag of a separate
 * type.
 */
#include "tests/support/programme/FlvProgramme.h"

#include <bit>
#include <string>
#include <utility>

#include "shared/ByteReader.h"
#include "shared/ByteWriter.h"
#include "tests/support/programme/Frames.h"

namespace {

enum TagType : std::uint8_t { kSound = 8, kVideo = 9, kScript = 18, kChat = 'X' };

constexpr std::size_t kTagHeadBytes = 11;
constexpr std::size_t kSmallestTagBytes = 15;
constexpr int kAvc = 7;
constexpr int kAac = 10;
constexpr int kKeyFrame = 1;
// Small enough for most key frames to need continuation frames.
constexpr std::size_t kFragmentBytes = 4000;
constexpr std::size_t kBitmapInfoBytes = 40;

// The predicates index `data` without checking its length, so they need at least two bytes;
// ReadMovie drops shorter tags before it calls them.
struct Tag {
    std::uint8_t type = 0;
    std::uint32_t time = 0;
    ByteView data;

    bool IsAvc() const { return type == kVideo && (data[0] & 0x0F) == kAvc; }
    bool IsAac() const { return type == kSound && data[0] >> 4 == kAac; }
    bool IsSequenceHeader() const { return (IsAvc() || IsAac()) && data[1] == 0; }
    bool IsEndOfSequence() const { return IsAvc() && data[1] == 2; }
    bool IsKey() const { return type == kVideo && data[0] >> 4 == kKeyFrame; }
};

struct Movie {
    std::string_view metadata;
    std::optional<Tag> videoSetup, soundSetup;
    std::vector<Tag> tags;

    std::size_t Count(TagType type) const { return std::ranges::count(tags, type, &Tag::type); }

    std::size_t BytesOf(TagType type) const {
        std::size_t bytes = 0;
        for (const Tag& tag : tags) bytes += tag.type == type ? tag.data.size() + kSmallestTagBytes : 0;
        return bytes;
    }

    std::uint32_t LastTime(TagType type) const {
        std::uint32_t time = 0;
        for (const Tag& tag : tags) time = tag.type == type ? tag.time : time;
        return time;
    }

    /// From the AAC sequence header, whose four bits behind the first five choose it.
    std::uint32_t SampleRate() const {
        constexpr std::uint32_t kRates[16] = {96'000, 88'200, 64'000, 48'000, 44'100, 32'000,
                                              24'000, 22'050, 16'000, 12'000, 11'025, 8000};
        if (!soundSetup) return Number("audiosamplerate");
        // Past the two bytes of tag header come five bits of object type and four of rate index:
        // 0x1210 >> 7 is 36, whose low four bits are 4, which selects 44,100 Hz.
        return kRates[CByteReader(soundSetup->data.subspan(2)).U16Be() >> 7 & 0x0F];
    }

    /// A number of the metadata; 0 when it is not there.
    std::uint32_t Number(std::string_view name) const {
        // A property's name is followed by a type byte, 0 for a number, and then a big-endian
        // double. Including that zero in the search passes over values of other types.
        const std::size_t at = metadata.find(std::string(name) + '\0');
        if (at == std::string_view::npos) return 0;
        CByteReader in(AsBytes(metadata.substr(at + name.size() + 1)));
        return static_cast<std::uint32_t>(std::bit_cast<double>(in.U64Be()));
    }
};

Movie ReadMovie(ByteView file) {
    Movie movie;
    CByteReader in(file);
    if (in.FixedText(3) != "FLV") return movie;
    // The rest of the nine-byte file header, and the four-byte size field ahead of the first tag.
    in.Skip(10);
    while (in.Remaining() > 0) {
        Tag tag{.type = in.U8()};
        const std::uint32_t size = in.U24Be();
        tag.time = in.U24Be();
        in.Skip(4);
        tag.data = in.Take(size);
        in.Skip(4);
        if (tag.data.size() < 2 || tag.IsEndOfSequence()) continue;
        if (tag.type == kScript)
            movie.metadata = AsText(tag.data);
        else if (tag.IsSequenceHeader())
            (tag.type == kVideo ? movie.videoSetup : movie.soundSetup) = tag;
        else
            movie.tags.push_back(tag);
    }
    return movie;
}

/// In a live stream, a tag's time counts from the previous tag of its kind.
Bytes LiveTag(const Tag& tag, std::uint32_t sincePreviousMs) {
    Bytes bytes;
    CByteWriter out(bytes);
    out.U8(tag.type).U24Be(tag.data.size()).U24Be(sincePreviousMs).U32Be(0);
    out.Append(tag.data).U32Be(kTagHeadBytes + tag.data.size());
    return bytes;
}

// Only the first fragment bears `type`: a key tag of 10,000 bytes becomes a key frame of 4000 and
// continuations of 4000 and 2000.
void AppendFragments(Bytes& frames, BroadcastFrame type, ByteView tag) {
    for (CByteReader in(tag); in.Remaining() > 0; type = BroadcastFrame::kContinuation)
        AppendFrame(frames, type, in.Take(std::min(in.Remaining(), kFragmentBytes)));
}

Bytes HeaderFrame(const Movie& movie, std::uint32_t durationMs) {
    // Rounds to the nearest: 100 pictures in 10,001 ms give (100,000 + 5000) / 10,001 = 10.
    const auto perSecond = [&](std::size_t amount) { return (amount * 1000 + durationMs / 2) / durationMs; };
    Bytes body;
    CByteWriter out(body);
    out.U32Le(kBitmapInfoBytes).U32Le(movie.Number("width")).U32Le(movie.Number("height")).U16Le(1).U16Le(24);
    out.Text(movie.videoSetup ? "H264" : "FLV1").U32Le(0);
    out.U32Le(perSecond(movie.Count(kVideo))).U32Le(perSecond(8 * movie.BytesOf(kVideo))).Zeros(8);
    out.U16Le(0).U16Le(1).U32Le(movie.SampleRate()).U32Le(perSecond(movie.BytesOf(kSound))).Zeros(6);
    if (movie.videoSetup) out.Append(LiveTag(*movie.videoSetup, 0));

    Bytes frame;
    AppendFrame(frame, BroadcastFrame::kHeader, body);
    return frame;
}

}  // namespace

std::optional<FlvProgramme> MakeFlvProgramme(ByteView file) {
    const Movie movie = ReadMovie(file);
    const std::size_t pictures = movie.Count(kVideo);
    // A single picture has no interval to measure, and the division below would be by zero.
    if (pictures < 2) return std::nullopt;
    const std::uint32_t pictureMs = movie.LastTime(kVideo) / (pictures - 1);
    // Gives the last picture an average interval too. With 100 pictures, the last at 9900 ms, that
    // interval is 100 ms and a round lasts 10,001 ms, unless sound goes on past 10,000. The added
    // 1 keeps this divisor above 0.
    const std::uint32_t durationMs = std::max(movie.LastTime(kVideo) + pictureMs, movie.LastTime(kSound)) + 1;

    FlvProgramme programme{.headerFrame = HeaderFrame(movie, durationMs),
                           .durationMs = durationMs,
                           .kilobitsPerSecond = static_cast<std::uint32_t>(file.size() * 8 / durationMs + 1)};
    // The first tags follow the last ones of the round before.
    std::uint32_t previousVideo = movie.LastTime(kVideo) - durationMs;
    // These unsigned differences wrap below zero, and the subtraction in the loop wraps back: 9900
    // - 10,001 stands for -101, so a first picture at 0 comes 101 ms after its predecessor.
    std::uint32_t previousSound = movie.LastTime(kSound) - durationMs;
    for (const Tag& tag : movie.tags) {
        const std::uint32_t previous =
            std::exchange(tag.type == kVideo ? previousVideo : previousSound, tag.time);
        FlvProgramme::Piece piece{.dueMs = tag.time, .key = tag.IsKey()};
        AppendFragments(piece.frames, piece.key ? BroadcastFrame::kKey : BroadcastFrame::kTag,
                        LiveTag(tag, tag.time - previous));
        // The stream header has no room for it, so whoever starts at this key frame needs it here.
        if (piece.key && movie.soundSetup)
            AppendFragments(piece.frames, BroadcastFrame::kTag, LiveTag(*movie.soundSetup, 0));
        programme.pieces.push_back(std::move(piece));
    }
    return programme;
}

Bytes MakeChatFrame(std::string_view line) {
    // Without a line break, the whole line counts as the sender and the text is empty.
    const std::size_t senderEnd = std::min(line.find('\n'), line.size());
    Bytes body;
    CByteWriter(body)
        .U8(kChat)
        .Zeros(3)
        .Text(line.substr(0, senderEnd))
        .Text("\n0")
        .Text(line.substr(senderEnd))
        .U8(0);
    // Sender "a:1" with text "b" makes 4 + 3 + 2 + 2 + 1 = 12 bytes, which are filled up to the 15
    // of a tag without data.
    body.resize(std::max(body.size(), kSmallestTagBytes));

    Bytes frame;
    AppendFrame(frame, BroadcastFrame::kTag, body);
    return frame;
}
