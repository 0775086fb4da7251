/*
 * Checks the player's dealings with its installation: the version text found in a file, who may
 * own the URL protocol, and the copying of the decoder. The desktop is a mock, while files are
 * real ones in temporary folders.
 */
#include <gmock/gmock.h>

#include "player/window/FileVersion.h"
#include "player/window/Installation.h"
#include "tests/support/Files.h"
#include "tests/support/MockDesktop.h"

using testing::Return;

namespace {

TEST(FileVersion, IsReadFromThePlayersExecutable) {
    EXPECT_EQ(GetFileVersionText(BIN_DIR "/Talvin/Talvin"), "1.0.4.4");
    EXPECT_EQ(GetFileVersionText("/bin/sh"), "");
}

TEST(UrlProtocol, GoesToTheNewestPlayerAndAFailureIsReported) {
    struct Case {
        const char* registeredVersion;  // null: the registered file is gone
        std::optional<bool> writes;
        Registration outcome;
    };
    // Without a value in writes, the strict mock fails the test on any attempt to register. An
    // equal version therefore counts as done without writing, and only an older or vanished player
    // is replaced.
    const Case cases[] = {
        {"1.0.4.5", std::nullopt, Registration::NewerPlayerKept},
        {"1.0.4.4", std::nullopt, Registration::Done},
        {"1.0.4.3", true, Registration::Done},
        {nullptr, true, Registration::Done},
        {nullptr, false, Registration::Failed},
    };
    const DesktopEntry self{.name = "Talvin", .program = "/here/Talvin", .version = "1.0.4.4"};
    for (const auto& [registeredVersion, writes, outcome] : cases) {
        const CTempDir folder;
        // The version is found by the marker in front of it, so a small file with that text can
        // stand for an executable.
        if (registeredVersion)
            WriteFile(folder / "Talvin", AsBytes(std::string("@(#)Talvin ") + registeredVersion));
        testing::StrictMock<CMockDesktop> desktop;
        EXPECT_CALL(desktop, UrlHandler).WillOnce(Return(DesktopEntry{.program = folder / "Talvin"}));
        if (writes) {
            EXPECT_CALL(desktop, SetUrlHandler(std::string_view("kzmp"), self)).WillOnce(Return(*writes));
        }
        EXPECT_EQ(RegisterUrlProtocol(desktop, self), outcome);
    }
}

TEST(DecoderInstallation, FailsWithoutBothLibraries) {
    const CTempDir codec;
    const CTempDir userData;
    WriteFile(codec / "libgstkzs2.so", AsBytes("filter"));
    EXPECT_FALSE(InstallDecoder(codec.Path(), userData.Path()));
    // The target folder has to exist by now, or is_empty would throw; the one library present must
    // not have been left there.
    EXPECT_TRUE(std::filesystem::is_empty(userData / "gstreamer-1.0/plugins"));
}

}  // namespace
