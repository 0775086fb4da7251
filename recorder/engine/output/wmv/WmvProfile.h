#pragma once

#include <optional>

#include "platform/wm/Writer.h"
#include "recorder/engine/sound/SoundFormat.h"

struct WmvVideoParams {
    std::uint32_t fourCc = 0;
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int fps = 0;
    int bitRate = 0;
};

/// Mono Windows Media Audio.
struct WmvAudioParams {
    int sampleRate = 0;
    int bitRate = 0;

    /// The rate that Windows Media Audio needs for the quality of that MP3 format.
    static WmvAudioParams For(const SoundFormat& sound);
};

/// Nothing when the manager offers no format for one of the streams.
std::optional<WmProfile> CreateCustomProfile(const CWmProfileManager& manager, const WmvVideoParams& video,
                                             const std::optional<WmvAudioParams>& audio);
