#include "recorder/engine/RecordingPlan.h"

#include "recorder/engine/sound/AacFrontEnd.h"
#include "shared/Arithmetic.h"

namespace {

constexpr int kSwfMaxFps = 12;
constexpr int kSwfSoundQuality = 1;
constexpr int kJpegFps = 2;

/// Widens a span to whole 8-pixel blocks and moves it back onto the screen.
void FitSpan(int& first, int& end, int screenEnd) {
    const int length = RoundUp(end - first, 8);
    end = first + length;
    if (end <= screenEnd) return;
    end = screenEnd;
    first = std::max(screenEnd - length, 0);
}

Rect FitRegion(Rect region, const Rect& screen) {
    if (region.IsEmpty()) return {};
    FitSpan(region.left, region.right, screen.right);
    FitSpan(region.top, region.bottom, screen.bottom);
    return region;
}

void UseAac(RecordingPlan& plan) {
    plan.soundFormat.sampleRate = kAacSampleRate;
    plan.soundFormat.byteRate = plan.soundFormat.byteRate < 2000 ? 2000 : 4000;
    plan.samplesPerBuffer = 2 * kAacSampleRate / 11025 * kAacFrameSamples;
}

void UseSwfPace(RecordingPlan& plan) {
    plan.fps = std::min(plan.fps, kSwfMaxFps);
    plan.soundFormat = kSoundQualities[kSwfSoundQuality].format;
    plan.soundCoding = SoundCoding::WholeFrames;
    // A block of sound for each frame. At most rates a frame is not a whole number of samples long, so
    // some blocks have a sample more than others, and the sound lasts as long as the frames.
    plan.samplesPerBuffer = plan.soundFormat.sampleRate / plan.fps;
    plan.buffersPerSecond = plan.fps;
    plan.soundInFrames = true;
}

void ApplyFormat(RecordingPlan& plan) {
    switch (plan.code) {
    case OutputFormatCode::Flv:
        plan.soundCoding = SoundCoding::WholeFrames;
        if (plan.formatIndex == kFlvH264) UseAac(plan);
        break;
    case OutputFormatCode::Mp4:
        UseAac(plan);
        break;
    case OutputFormatCode::Swf:
        UseSwfPace(plan);
        break;
    case OutputFormatCode::Wmv:
        plan.soundCoding = SoundCoding::None;
        break;
    case OutputFormatCode::Jpeg:
        plan.fps = kJpegFps;
        plan.recordSound = false;
        break;
    case OutputFormatCode::Avi:
    case OutputFormatCode::Raw:
        break;
    }
}

}  // namespace

RecordingPlan PlanRecording(const RecordingRequest& request, const Rect& screen) {
    const int named = FindFormatIndex(OutputExtension(request.path.native()));
    const SoundFormat& soundFormat = kSoundQualities.at(request.soundQuality).format;
    RecordingPlan plan{.path = request.path,
                       .code = named < 0 ? OutputFormatCode::Raw : kFormatList[named].code,
                       .formatIndex = request.formatIndex,
                       .fps = request.fps,
                       .region = FitRegion(request.region, screen),
                       .recordSound = request.recordSound,
                       .soundFormat = soundFormat,
                       .samplesPerBuffer = soundFormat.sampleRate / 4};
    ApplyFormat(plan);
    return plan;
}
