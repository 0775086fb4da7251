/*
 * Declares a reader that takes an ASF-like stream apart with libavformat and hands out its samples
 * one at a time, keeping the profile, the duration and the end of the range between calls.
 */
#pragma once

#include "platform/libav/Libav.h"
#include "platform/wm/SyncReader.h"

class CLibavSyncReader final : public CWmSyncReader {
public:
    bool OpenStream(CWmStream& stream) override;
    const WmProfile& Profile() const override { return m_profile; }
    WmTime Duration() const override { return m_duration; }

    void SetStreamSelected(int streamNumber, bool selected) override;
    bool SetRange(WmTime start, WmTime length) override;
    std::optional<WmSample> GetNextSample() override;

private:
    static void FreeIo(AVIOContext* io);

    [[nodiscard]] bool OpenIo(CWmStream& stream);
    [[nodiscard]] bool OpenDemuxer();
    Bytes PeekHeader();
    std::span<AVStream*> Streams() const { return {m_demuxer->streams, m_demuxer->nb_streams}; }

    /* Members are destroyed in reverse order, so the demuxer is closed while the I/O context
       declared before it still exists. */
    Handle<AVIOContext, FreeIo> m_io;
    AvHandle<AVFormatContext, avformat_close_input> m_demuxer;
    AvPacket m_packet{av_packet_alloc()};
    WmProfile m_profile;
    WmTime m_duration{};
    WmTime m_rangeEnd = WmTime::max();
};
