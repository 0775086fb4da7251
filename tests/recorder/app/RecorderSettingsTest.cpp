/*
 * Checks how stored settings are read back and how a recording's file name gives way to earlier
 * recordings. Damaged settings fall back to defaults, and an unusual frame rate is kept in the
 * file though not used.
 */
#include "recorder/app/RecorderSettings.h"

#include <gmock/gmock.h>

#include "recorder/app/OutputName.h"
#include "tests/support/Files.h"

TEST(RecorderSettings, BadValuesGiveTheDefaults) {
    const CTempDir dir;
    // An empty file, broken syntax, and values out of range, not numeric or too large for an int.
    for (const char* text :
         {"", "\xFF\xFE[[=\n=\n[screen",
          "[screen]\nSel=9\nfps=0\naudio=x\nhide=\n[Ravlin]\npath=d:\\Screen\\\na=99999999999"}) {
        WriteFile(dir / "Data.ini", AsBytes(text));
        const auto settings = RecorderSettings::Load(CProfile(dir / "Data.ini"), "/videos");
        EXPECT_THAT((std::array<int, 7>{settings.formatIndex, settings.RecordingFps(), settings.soundQuality,
                                        settings.hideTray, settings.recordSound, settings.showInfoBar,
                                        settings.noConfirm}),
                    testing::ElementsAre(0, 10, 1, 0, 1, 1, 0))
            << text;
        EXPECT_EQ(settings.outputFolder, "/videos");
    }
}

TEST(RecorderSettings, KeepAStrangeFrameRateButRecordAtTheDefault) {
    const CTempDir dir;
    for (const auto& [stored, recorded] : {std::pair{"0", 10}, {"7", 10}, {"-5", 10}, {"15", 15}}) {
        WriteFile(dir / "Data.ini", AsBytes(std::string("[screen]\nfps=") + stored + "\n"));
        CProfile profile(dir / "Data.ini");
        const auto settings = RecorderSettings::Load(profile, "/videos");
        EXPECT_EQ(settings.RecordingFps(), recorded) << stored;
        settings.SaveOptions(profile);
        // The stored number is saved, not the one recorded at: 7 records at 10 but stays 7.
        EXPECT_EQ(profile.GetProfileInt("screen", "fps", -1), std::stoi(stored));
    }
}

TEST(OutputName, ReplacesOnlyTheFileThatTheUserAgreedTo) {
    const CTempDir dir;
    COutputName name;
    WriteFile(dir / "a.raw", {});
    name.Choose(dir / "a.raw");
    // The file exists, but the user has just chosen it, so the name stays until MarkUsed().
    name.AvoidEarlierRecording();
    EXPECT_EQ(name.Path(), dir / "a.raw");

    // Names go down to the second and rounds may share one, yet each must be new.
    for (int recording = 0; recording < 3; ++recording) {
        name.MarkUsed();
        name.AvoidEarlierRecording();
        EXPECT_FALSE(exists(name.Path()));
        EXPECT_THAT(name.Path().filename().native(),
                    testing::MatchesRegex(R"([0-9]{2}-[0-9]{2}-[0-9]{2}_[0-9]{2}_[0-9]{2}\.raw)"));
        WriteFile(name.Path(), {});
    }

    // A sequence's first picture counts as an earlier recording, although a.jpg itself does not
    // exist.
    WriteFile(dir / "a_000.jpg", {});
    name.Choose(dir / "a.jpg");
    name.AvoidEarlierRecording();
    EXPECT_NE(name.Path(), dir / "a.jpg");
}
