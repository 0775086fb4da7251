#pragma once

#include "shared/Profile.h"

/// What Data.ini holds. A value that is missing, garbage or out of range reads as its default, except
/// that a sound quality is limited to the nearest one there is, and that a frame rate is kept as it
/// stands until the user chooses one.
struct RecorderSettings {
    static constexpr int kFrameRates[] = {2, 5, 10, 15};
    static constexpr int kDefaultFps = 10;

    int formatIndex = 0;
    int soundQuality = 1;
    /// Perhaps none of kFrameRates, when Data.ini was edited by hand.
    int fps = kDefaultFps;
    bool hideTray = false;
    bool recordSound = true;
    bool showInfoBar = true;
    /// Start without the confirmation box, and keep the output name.
    bool noConfirm = false;
    std::filesystem::path outputFolder;

    /// What a recording uses: a stored frame rate that is not one of kFrameRates records at the default.
    int RecordingFps() const;

    static RecorderSettings Load(const CProfile& profile, const std::filesystem::path& defaultFolder);

    // Each is stored when the user changes it; a profile that cannot be written is not worth a message.
    void SaveFormatIndex(CProfile& profile) const;
    void SaveOutputFolder(CProfile& profile) const;
    /// What the settings dialog sets.
    void SaveOptions(CProfile& profile) const;
};
