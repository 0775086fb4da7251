/*
 * Checks the map of received and missing byte ranges in three ways: against a plain flag per byte,
 * through its saved form, and by the bar it paints. Most tests share one map of 1000 bytes with
 * two holes, and kSaved is the exact file expected for it.
 */
#include "p2p/cache/ProgressMapCtrl.h"
#include "tests/p2p/Helpers.h"

namespace {

using testing::ElementsAre;

// "ab", 1000 bytes, of which 400 to 600 and 700 to 1000 are missing.
constexpr char kSaved[] = "'QLM2' 02000000 E8030000 0200 565A  90010000 58020000  BC020000 E8030000";

CProgressMapCtrl MapWithTwoHoles() {
    CProgressMapCtrl map;
    map.SetFileId("ab");
    map.Reset(1000);
    map.MarkReceived(0, 400);
    map.MarkReceived(600, 700);
    return map;
}

TEST(ProgressMap, AgreesWithAFlagForEveryByte) {
    constexpr std::uint32_t kTotal = 60;
    CSimulation chance;
    for (int trial = 0; trial < 50; ++trial) {
        CProgressMapCtrl map;
        map.Reset(kTotal);
        std::string flags(kTotal, '-');
        // The loop ends when the map says it is complete; the check after it proves that the flags
        // agree, so the map cannot finish early.
        while (!map.IsComplete()) {
            const std::uint32_t start = chance.Random(kTotal);
            const std::uint32_t length = 1 + chance.Random(std::min(kTotal - start, 15U));
            map.MarkReceived(start, start + length);
            flags.replace(start, length, length, '+');
            for (std::uint32_t at = 0; at < kTotal; ++at) {
                // For a run that reaches the end the search gives npos, which min turns into 60.
                // With flags "++--", position 0 gives 2 and position 2 gives 4.
                const std::size_t runEnd = std::min(flags.find_first_not_of(flags[at], at), flags.size());
                ASSERT_EQ(map.GetDownloadedRun(at, at + 1), flags[at] == '+' ? runEnd : 0) << flags;
                ASSERT_EQ(map.GetMissingEnd(at), flags[at] == '-' ? runEnd : 0) << flags;
            }
        }
        EXPECT_EQ(flags, std::string(kTotal, '+'));
    }
}

TEST(ProgressMap, TheFileHasItsLayout) {
    CMemoryFiles files;
    ASSERT_TRUE(MapWithTwoHoles().SaveFile(files, "a.qlm"));
    EXPECT_EQ(files["a.qlm"], Wire(kSaved));

    CProgressMapCtrl loaded;
    ASSERT_TRUE(loaded.LoadFile(files, "a.qlm"));
    EXPECT_EQ(loaded.GetFileId(), "ab");
    EXPECT_EQ(loaded.GetTotal(), 1000);
    EXPECT_THAT(loaded.GetMissing(), ElementsAre(CProgressSegment{400, 600}, CProgressSegment{700, 1000}));
}

TEST(ProgressMap, AFileThatIsCutShortOrDamagedDoesNotLoad) {
    // In turn: another tag, an id of 0x0401 = 1025 bytes that is present in full, holes in the
    // wrong order, and a hole that ends at 1001 of 1000.
    std::vector<Bytes> damaged = {
        Wire("'QLM1' 00000000 E8030000 0000"),
        Wire("'QLM2' 00000000 E8030000 0104" + std::string(2 * 1025, '0')),
        Wire("'QLM2' 02000000 E8030000 0000  BC020000 E8030000  90010000 58020000"),
        Wire("'QLM2' 01000000 E8030000 0000  BC020000 E9030000"),
    };
    // The body shortens the bytes before they are stored, so the list gets every length from 31
    // down to 0 but not the intact 32 bytes.
    for (Bytes cut = Wire(kSaved); !cut.empty(); damaged.push_back(cut)) cut.pop_back();

    CMemoryFiles files;
    for (const Bytes& contents : damaged) {
        files["a.qlm"] = contents;
        EXPECT_FALSE(CProgressMapCtrl().LoadFile(files, "a.qlm")) << testing::PrintToString(contents);
    }
}

TEST(ProgressMap, PaintsEveryColumnOnce) {
    const auto paint = [](const CProgressMapCtrl& map) {
        std::string bar;
        const auto fill = [&](int left, int right, std::uint32_t colour) {
            // Each stretch must begin where the last one ended, which rules out gaps and overlaps.
            EXPECT_EQ(left, 5 + std::ssize(bar));
            bar.append(right - left, colour == 0x3232FF ? '#' : colour == 0x646464 ? '.' : '?');
        };
        map.PaintInto(fill, 5, 20);
        return bar;
    };
    CProgressMapCtrl map = MapWithTwoHoles();
    // Fifteen columns stand for 1000 bytes, about 66.7 each. The holes begin at columns 6 and
    // 10.5, and the half-filled column is painted as received.
    EXPECT_EQ(paint(map), "######...##....");
    map.Reset(0);
    EXPECT_EQ(paint(map), "###############");
}

}  // namespace
