#pragma once

#include "shared/Profile.h"

/// What Data.ini holds. A value that is missing, garbage or out of range reads as its default, except
/// that a sound quality is limited to the nearest one there is.
struct RecorderSettings {
    static constexpr int kFrameRates[] = {2, 5, 10, 15};

    int formatIndex = 0;
    int soundQuality = 1;
    int fps = 10;
    bool hideTray = false;
    bool recordSound = true;
    bool showInfoBar = true;
    /// Start without the confirmation box, and keep the output name.
    bool noConfirm = false;
    std::filesystem::path outputFolder;

    static RecorderSettings Load(const CProfile& profile, const std::filesystem::path& defaultFolder);

    // Each is stored when the user changes it; a profile that cannot be written is not worth a message.
    void SaveFormatIndex(CProfile& profile) const;
    void SaveOutputFolder(CProfile& profile) const;
    /// What the settings dialog sets.
    void SaveOptions(CProfile& profile) const;
};
