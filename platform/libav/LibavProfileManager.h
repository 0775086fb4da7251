#pragma once

#include "platform/wm/Writer.h"

/// The requests that CWmv2Encoder and CWmaEncoder answer.
class CLibavProfileManager final : public CWmProfileManager {
public:
    std::vector<WmVideoFormat> VideoFormats() const override;
    std::vector<WmAudioFormat> AudioFormats() const override;
};
