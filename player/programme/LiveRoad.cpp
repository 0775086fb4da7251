#include "player/programme/LiveRoad.h"

#include <algorithm>
#include <utility>

#include "platform/Clock.h"
#include "player/live/StreamFormat.h"
#include "player/live/StreamFrame.h"
#include "player/programme/ProgrammeSession.h"
#include "player/programme/ProgrammeView.h"

namespace {

constexpr std::uint16_t kRelayBasePort = 9882;
constexpr int kTicksPerSpeedReport = 10;
constexpr std::uint32_t kKeepingUpPercent = 98;

void Describe(const StreamFormat& format, VideoInfo& info) {
    info.video = QString::asprintf("%d x %d,  编码:%s", format.width, format.height, format.codec.c_str());
    info.bitRate =
        QString::asprintf("%d kbps,  %d帧/秒", format.bitsPerSecond / 1000, format.framesPerSecond);
    info.audio = format.sound ? QString::asprintf("%d hz,  %d kbps", format.sound->samplesPerSecond,
                                                  format.sound->bytesPerSecond * 8 / 1000)
                              : QString();
}

}  // namespace

bool CLiveRoad::Pump() {
    const bool mayHold = !std::exchange(m_bKeyFrameHeld, false);
    for (int pass = 0; pass < kPassesPerTick; ++pass) {
        const std::optional<ByteView> peeked = m_session.Peek(StreamFrameHeader::kSize);
        if (!peeked) return false;
        if (peeked->size() < StreamFrameHeader::kSize) break;

        // A key frame makes the relay's clients skip what they have not fetched yet. Peers deliver
        // up to a second at a time, so the clients get one tick for what came just before it.
        m_bKeyFrameHeld =
            mayHold && pass > 0 && StreamFrameHeader::Of(*peeked).type == FrameType::KeyFragment;
        const ByteView frame = m_bKeyFrameHeld ? ByteView() : TakeFrame(*peeked);
        if (frame.empty()) break;
        OnFrame(frame);
    }
    return true;
}

ByteView CLiveRoad::TakeFrame(ByteView peeked) {
    // More than was asked for is the stored stream header, which is not part of the stream at this place.
    // It comes first, and again whenever Quelm has had to skip ahead.
    if (peeked.size() > StreamFrameHeader::kSize) return peeked;

    const std::size_t length = StreamFrameHeader::Of(peeked).FrameLength();
    const ByteView frame = m_session.Peek(length).value_or(ByteView());
    if (frame.size() != length) return {};
    m_session.Consume(length);
    return frame;
}

void CLiveRoad::OnFrame(ByteView frame) {
    if (StreamFrameHeader::Of(frame).type == FrameType::StreamHeader) {
        OnStreamHeader(frame);
    } else if (m_pLiveSource && !IsDamagedFragment(frame)) {
        PushLivePacket(*m_pLiveSource, frame);
    }
}

void CLiveRoad::OnStreamHeader(ByteView frame) {
    if (m_pLiveSource && std::ranges::equal(frame, m_pStreamHeader)) return;
    m_pLiveSource.reset();  // First, so that the new one gets the same port.
    m_pStreamHeader.assign(frame.begin(), frame.end());
    Describe(ParseStreamHeader(frame), m_view.Info());

    m_pLiveSource = CreateLiveSource(frame, kRelayBasePort, m_clock);
    if (!m_pLiveSource || !IsLiveSourceReady(*m_pLiveSource, kReadyToPlay)) return;
    m_nSpeedTicks = 0;
    m_dwSpeedTick = m_clock.GetTickCount();
    m_nSpeedClock = 0;
    m_bAnnounced = false;
    m_view.ShowLive(GetLiveSourcePort(*m_pLiveSource));
}

void CLiveRoad::UpdatePlayStatus() {
    if (!m_pLiveSource) return;
    if (++m_nSpeedTicks == kTicksPerSpeedReport) ReportSpeed();
    if (std::exchange(m_bAnnounced, true)) {
        m_view.ShowPlayTime(static_cast<int>(GetLivePlayClock(*m_pLiveSource) / 1000));
    } else {
        m_view.OnPlaying();
        m_view.SetStatusText("播放");
    }
}

// Peers prefer those who keep up: how much video was played, as a share of the time that passed.
void CLiveRoad::ReportSpeed() {
    const std::uint32_t now = m_clock.GetTickCount();
    const std::uint32_t played = GetLivePlayClock(*m_pLiveSource);
    const std::uint32_t percent = (played - m_nSpeedClock) * 100 / std::max(now - m_dwSpeedTick, 1U);
    m_session.ReportSpeed(percent >= kKeepingUpPercent ? 100 : static_cast<int>(percent));
    m_nSpeedTicks = 0;
    m_dwSpeedTick = now;
    m_nSpeedClock = played;
}
