/*
 * Paces one client by comparing real time with the timestamps it was given, and holds the video
 * clock near the audio clock by altering the video steps.
 */
#include "player/live/LiveClient.h"

#include "player/live/LiveTag.h"

namespace {

constexpr std::uint32_t kAllowedDrift = 500;

std::uint32_t CorrectedVideoStep(const LiveClient& client, std::uint32_t step) {
    const std::uint32_t video = client.videoClock + step;
    // With no sound counted yet there is nothing to follow.
    if (client.audioClock == 0) return step;
    // With sound at 1000 and video at 1600, a step of 40 becomes 20; with sound at 2000 and video
    // at 1400 it becomes 540.
    if (video > client.audioClock + kAllowedDrift) return step / 2;
    if (client.audioClock > video + kAllowedDrift) return step + kAllowedDrift;
    return step;
}

}  // namespace

bool IsClientDue(const LiveClient& client, std::uint32_t now) {
    // Unsigned subtraction stays right when the tick count wraps.
    const std::uint32_t elapsed = now - client.startTick;
    return elapsed >= client.videoClock && elapsed >= client.audioClock;
}

void AdvanceClocks(LiveClient& client, Bytes& tag) {
    const TagType type = TypeOfTag(tag);
    // A text packet has letters where a tag has its timestamp.
    if (type == TagType::Text) return;
    if (type != TagType::Video) {
        client.audioClock += TagTimestamp(tag);
        return;
    }
    const std::uint32_t step = CorrectedVideoStep(client, TagTimestamp(tag));
    SetTagTimestamp(tag, step);
    client.videoClock += step;
}
