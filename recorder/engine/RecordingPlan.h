#pragma once

#include <filesystem>

#include "recorder/engine/FormatList.h"
#include "recorder/engine/sound/SoundFormat.h"
#include "shared/Rect.h"

/// What the user chose.
struct RecordingRequest {
    std::filesystem::path path;
    int formatIndex = kAviOwnCodec;
    int fps = 10;
    bool recordSound = true;
    int soundQuality = 1;
    /// Without width, the full screen.
    Rect region;
};

enum class SoundCoding {
    /// The output codes the sound itself.
    None,
    Stream,
    /// The coded sound of every buffer ends on a frame boundary.
    WholeFrames,
};

/// What the format makes of a request.
struct RecordingPlan {
    std::filesystem::path path;
    OutputFormatCode code = OutputFormatCode::Raw;
    int formatIndex = kAviOwnCodec;
    int fps = 10;
    Rect region;
    bool recordSound = false;
    SoundFormat soundFormat;
    SoundCoding soundCoding = SoundCoding::Stream;
    int samplesPerBuffer = 0;
    /// Where not 0, the buffers keep this pace to the sample, some of them a sample longer than
    /// `samplesPerBuffer`.
    int buffersPerSecond = 0;
    /// Each frame carries the buffer of sound of its own time, which its player plays from that frame: it
    /// skips the coder's delay, and a time in which nothing was heard goes without sound.
    bool soundInFrames = false;
};

RecordingPlan PlanRecording(const RecordingRequest& request, const Rect& screen);
