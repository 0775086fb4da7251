#pragma once

#include <optional>

#include "platform/libav/AvEncoder.h"
#include "platform/libav/RateControl.h"
#include "platform/libav/YuvPicture.h"

/// Answers the requests for both WMV3 and MSS2 with WMV2, the newest of the family that libavcodec can
/// write: the first keeps to its bit rate, the second keeps text sharp at any cost.
class CWmv2Encoder {
public:
    /// The stream as it will really be coded.
    std::optional<WmStreamConfig> Open(const WmStreamConfig& request);

    /// Takes the screen in, without coding it yet.
    [[nodiscard]] bool Update(const FrameView& picture, std::span<const Rect> changed);
    /// Whether a picture has to be coded now. Most of a lesson is a still screen, which needs few.
    bool IsDue(WmTime time) const;
    bool HasCoded(WmTime time) const { return m_lastTime == time; }
    std::optional<WmSample> Encode(WmTime time);

private:
    bool IsKeyFrameDue(WmTime time) const;

    CAvEncoder m_encoder;
    CYuvPicture m_picture;
    CRateControl m_rateControl;
    int m_streamNumber = 0;
    WmTime m_keyFrameInterval{};
    bool m_changed = false;
    std::int64_t m_picturesCoded = 0;
    std::optional<WmTime> m_lastTime;
    std::optional<WmTime> m_lastKeyTime;
};
