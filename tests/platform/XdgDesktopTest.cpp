/*
 * Checks that desktop entries for autostart and for URL schemes are written, found again and
 * removed. The fixture points the XDG variables into a temporary folder, and the tests then look
 * at the files there, at the class's own answers and at what gio starts.
 */
#include "platform/xdg/XdgDesktop.h"

#include <gmock/gmock.h>

#include "tests/support/Files.h"
#include "tests/support/Process.h"

namespace {

class XdgDesktop : public testing::Test {
protected:
    // m_desktop is built before this body runs, so it works here by looking the variables up later
    // than in its constructor.
    XdgDesktop() {
        setenv("XDG_CONFIG_HOME", (m_home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_home / "data").c_str(), 1);
    }

    CTempDir m_home;
    CXdgDesktop m_desktop;
};

TEST_F(XdgDesktop, AutostartCanBeSwitchedOnAndOff) {
    const DesktopEntry entry{.name = "Orvex", .program = "/opt/Orvex"};
    // Switching off what was never on counts as success.
    EXPECT_TRUE(m_desktop.SetAutostart(entry, false));
    EXPECT_TRUE(m_desktop.SetAutostart(entry, true));
    EXPECT_TRUE(exists(m_home / "config/autostart/Orvex.desktop"));
    EXPECT_TRUE(m_desktop.HasAutostart("Orvex"));
    EXPECT_TRUE(m_desktop.SetAutostart(entry, false));
    EXPECT_FALSE(m_desktop.HasAutostart("Orvex"));
}

// GLib's launcher is the independent reader of the entry, of its quoting and of the association.
TEST_F(XdgDesktop, AUrlHandlerStartsFromAnyFolderAndGetsTheAddressWhole) {
    const std::filesystem::path folder = m_home / R"(课 a"b$HOME`c`\n'd)";
    create_directory(folder);
    const DesktopEntry entry{.name = "Talvin", .program = folder / "run", .version = "5.1"};
    // Each argument is written with a bar after it, so an address split in two would show a second
    // bar.
    WriteFile(entry.program, AsBytes("#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.arguments\"\n"));
    permissions(entry.program, std::filesystem::perms::owner_all);

    EXPECT_FALSE(m_desktop.UrlHandler("KZMP"));
    ASSERT_TRUE(m_desktop.SetUrlHandler("KZMP", entry));
    EXPECT_EQ(m_desktop.UrlHandler("KZMP"), entry);
    EXPECT_EQ(Execute({"gio", "open", "kzmp://host/a;b$c"}).errors, "");
    EXPECT_TRUE(
        WaitUntil([&] { return AsText(ReadFile(folder / "run.arguments")) == "kzmp://host/a;b$c|"; }));
}

}  // namespace
