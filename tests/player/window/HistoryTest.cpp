/*
 * Checks how the list of played entries is numbered, limited and cleaned in the profile.
 */
#include <gtest/gtest.h>

#include "player/window/History.h"
#include "shared/Profile.h"
#include "tests/support/Files.h"

TEST(History, KeepsTheNewestTenInTheOrderOfFirstPlaying) {
    const CTempDir folder;
    CProfile profile(folder / "Talvin.ini");
    profile.WriteProfileString("history", "L2", "/behind a gap");
    profile.WriteProfileString("history", "L11", "/stale");
    CHistory history(profile);

    history.AddToHistory("/a");
    EXPECT_EQ(history.Entries(), QStringList{"/a"});

    // Case matters, and the second "/a" does not move to the front. That makes eleven different
    // entries, so the oldest, "/a", drops out and "/A" comes last.
    for (const char* entry : {"/A", "/a", "host:9032/5", "/课", "/4", "/5", "/6", "/7", "/8", "/9", "/10"})
        history.AddToHistory(entry);
    EXPECT_EQ(history.Entries().join(' ').toStdString(), "/10 /9 /8 /7 /6 /5 /4 /课 host:9032/5 /A");
    EXPECT_EQ(profile.GetProfileString("history", "L1"), "/10");
    EXPECT_EQ(profile.GetProfileString("history", "L11", "none"), "none");
}
