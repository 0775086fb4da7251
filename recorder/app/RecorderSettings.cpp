#include "recorder/app/RecorderSettings.h"

#include <algorithm>

#include "recorder/engine/FormatList.h"
#include "recorder/engine/sound/SoundFormat.h"

namespace {

constexpr char kScreen[] = "screen";
constexpr char kRavlin[] = "Ravlin";

}  // namespace

RecorderSettings RecorderSettings::Load(const CProfile& profile, const std::filesystem::path& defaultFolder) {
    RecorderSettings settings;
    const int formatIndex = profile.GetProfileInt(kScreen, "Sel", settings.formatIndex);
    if (formatIndex >= 0 && formatIndex < std::ssize(kFormatList)) settings.formatIndex = formatIndex;
    settings.fps = profile.GetProfileInt(kScreen, "fps", settings.fps);
    settings.soundQuality = std::clamp<int>(profile.GetProfileInt(kScreen, "audio", settings.soundQuality), 0,
                                            kSoundQualities.size() - 1);
    settings.hideTray = profile.GetProfileInt(kScreen, "hide", settings.hideTray) != 0;
    settings.recordSound = profile.GetProfileInt(kRavlin, "a", settings.recordSound) != 0;
    settings.showInfoBar = profile.GetProfileInt(kRavlin, "kzf", settings.showInfoBar) != 0;
    settings.noConfirm = profile.GetProfileInt(kRavlin, "tip", settings.noConfirm) != 0;
    const std::filesystem::path folder = profile.GetProfileString(kRavlin, "path");
    settings.outputFolder = folder.is_absolute() ? folder : defaultFolder;
    return settings;
}

int RecorderSettings::RecordingFps() const {
    return std::ranges::count(kFrameRates, fps) != 0 ? fps : kDefaultFps;
}

void RecorderSettings::SaveFormatIndex(CProfile& profile) const {
    profile.WriteProfileInt(kScreen, "Sel", formatIndex);
}

void RecorderSettings::SaveOutputFolder(CProfile& profile) const {
    profile.WriteProfileString(kRavlin, "path", (outputFolder / "").native());
}

void RecorderSettings::SaveOptions(CProfile& profile) const {
    profile.WriteProfileInt(kScreen, "audio", soundQuality);
    profile.WriteProfileInt(kScreen, "fps", fps);
    profile.WriteProfileInt(kRavlin, "a", recordSound);
    profile.WriteProfileInt(kRavlin, "kzf", showInfoBar);
    profile.WriteProfileInt(kRavlin, "tip", noConfirm);
    profile.WriteProfileInt(kScreen, "hide", hideTray);
}
