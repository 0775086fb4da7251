/*
 * Reads an ini file that has junk in it, writes to it and compares the whole file, to show which
 * bytes a write leaves alone.
 */
#include "shared/Profile.h"

#include <gtest/gtest.h>

#include "tests/support/Files.h"

TEST(Profile, ReadsThroughGarbageAndKeepsWhatItDoesNotWrite) {
    const CTempDir dir;
    WriteFile(dir / "a.ini", AsBytes("\xFF\x01junk\n[Screen]\r\n FPS = 5 \r\nsel=x7\n\n[other]\nfps=9\n"));
    CProfile profile(dir / "a.ini");
    EXPECT_EQ(profile.GetProfileInt("screen", "fps", 1), 5);
    // "x7" does not start with a number, so the default comes back.
    EXPECT_EQ(profile.GetProfileInt("screen", "sel", 1), 1);
    EXPECT_EQ(profile.GetProfileString("screen", "path", "none"), "none");

    EXPECT_TRUE(profile.WriteProfileInt("screen", "fps", 15));
    // The value is cut at the line break, so "[evil]" cannot become a section; the = inside it
    // stays.
    EXPECT_TRUE(profile.WriteProfileString("screen", "path", "/课/a=b\n[evil]"));
    EXPECT_TRUE(profile.WriteProfileInt("new", "a", -1));
    // A new key goes behind its section's last entry, before the blank line, and a new section to
    // the end of the file.
    EXPECT_EQ(AsText(ReadFile(dir / "a.ini")),
              "\xFF\x01junk\n[Screen]\r\nfps=15\nsel=x7\npath=/课/a=b\n\n[other]\nfps=9\n[new]\na=-1\n");
    // Nothing can be created beneath a regular file, so the write must report failure.
    EXPECT_FALSE(CProfile(dir / "a.ini" / "below-a-file.ini").WriteProfileInt("a", "b", 1));
}
