/*
 * Walks the tags of an FLV download from the front, reading only the head of each, to find the key
 * frame nearest to a time.
 */
#include "player/programme/playback/FlvKeyFrames.h"

#include <array>

#include "player/live/LiveTag.h"
#include "player/ondemand/WebDownload.h"

namespace {

// The file header's 9 bytes and the 4 of the first previous-tag size.
constexpr std::int64_t kFirstTag = 13;
constexpr int kKeyFrameType = 1;

}  // namespace

std::optional<std::int64_t> FindKeyFrame(const CWebDownload& download, std::int64_t milliseconds) {
    // A tag's header and its first data byte.
    std::array<std::uint8_t, kTagHeaderSize + 1> head{};
    download.Read(0, head);
    if (!AsText(head).starts_with("FLV")) return std::nullopt;

    std::optional<std::int64_t> nearest;
    std::int64_t distance = INT64_MAX;
    for (std::int64_t at = kFirstTag; download.Read(at, head) == head.size(); at += DeclaredTagLength(head)) {
        if (TypeOfTag(head) != TagType::Video || head.back() >> 4 != kKeyFrameType) continue;
        const std::int64_t ahead = TagTimestamp(head) - milliseconds;
        // Timestamps rise, so later frames lie further off still. For 5000, a frame at 4000 is
        // 1000 away; one at 7000 is 2000 ahead and ends the search.
        if (ahead > distance) break;
        nearest = at;
        distance = std::abs(ahead);
    }
    return nearest;
}
