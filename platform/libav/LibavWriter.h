/*
 * Codes pictures and PCM sound with one encoder each and gives the samples of both to one ASF
 * writer. SetProfile has to come first, as it opens the encoders and fills the stream list that
 * BeginWriting passes on.
 */
#pragma once

#include "platform/libav/WmaEncoder.h"
#include "platform/libav/Wmv2Encoder.h"
#include "platform/libav/asf/AsfWriter.h"
#include "platform/wm/Writer.h"

class CLibavWriter final : public CWmWriter {
public:
    bool SetProfile(const WmProfile& profile) override;
    bool BeginWriting(CFile& file) override;
    bool WriteVideo(WmTime time, const FrameView& picture, std::span<const Rect> changed) override;
    bool WriteAudio(WmTime time, ByteView pcm) override;
    bool Flush() override;
    bool EndWriting() override;

private:
    std::optional<WmStreamConfig> OpenEncoder(const WmStreamConfig& request);
    [[nodiscard]] bool EncodeSound();
    [[nodiscard]] bool Store(const std::optional<WmSample>& sample);

    // SetProfile fails without this one, while sound is optional.
    std::unique_ptr<CWmv2Encoder> m_video;
    std::unique_ptr<CWmaEncoder> m_audio;
    /// As the encoders really code them.
    std::vector<WmStreamConfig> m_streams;
    CAsfWriter m_asf;
    std::optional<WmTime> m_lastPictureTime;
};
