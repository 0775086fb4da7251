/*
 * Fills small mounted disks until writes fail, and checks what the files do then and which reason
 * is reported. The reason is kept by the CDiskFileSystem, not by the file that failed, and
 * TakeFailure clears it as it reads it, so each step has to collect its own before the next. Both
 * tests need the right to mount.
 */
#include <gmock/gmock.h>

#include "platform/posix/DiskFileSystem.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/SmallDisk.h"

namespace {

TEST(DiskFileSystem, TellsAFullDiskFromOtherFailures) {
    const CTempDir dir;
    ASSERT_EQ(Execute({"mount", "-t", "tmpfs", "-o", "size=64k", "small", dir.Path()}).exitCode, 0);
    CDiskFileSystem files;
    EXPECT_EQ(files.Create(dir / "no such folder/a"), nullptr);
    EXPECT_EQ(files.TakeFailure(), WriteFailure::Other);
    EXPECT_EQ(files.TakeFailure(), WriteFailure::None);

    const std::unique_ptr<CFile> file = files.Create(dir / "a");
    ASSERT_NE(file, nullptr);
    // The disk holds at most 16 such blocks, 64 KB, so the limit of 100 only ends the loop if
    // writes never fail.
    const Bytes block(4096, 0x55);
    int written = 0;
    while (written < 100 && file->Write(block)) ++written;
    EXPECT_LT(written, 100);
    EXPECT_EQ(files.TakeFailure(), WriteFailure::DiskFull);
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(files.TakeFailure(), WriteFailure::None);

    const std::unique_ptr<CFile> next = files.Create(dir / "b");
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->Reserve(1 << 20));
    EXPECT_EQ(files.TakeFailure(), WriteFailure::DiskFull);
    // Lazy, because `next` is still open and would keep the mount busy.
    Execute({"umount", "--lazy", dir.Path()});
}

}  // namespace

// The FUSE driver of NTFS claims no room without writing it: what was reserved is held all the same, in
// a spare file that the file takes over once the disk is full, and that goes with the file.
TEST(DiskFileSystem, KeepsTheRoomItReservedOnADiskThatCannotAllocate) {
    constexpr std::uint64_t kReserved = 256 * 1024;
    const CSmallDisk disk(CSmallDisk::Kind::Ntfs, 2 << 20);
    ASSERT_TRUE(disk.Mounted());
    CDiskFileSystem files;
    const std::unique_ptr<CFile> file = files.Create(disk.Lessons() / "lesson.mp4");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->Write(Bytes(1000, 0x11)));
    // The size is that of the whole file, with the 1000 bytes already written.
    ASSERT_TRUE(file->Reserve(1000 + kReserved));

    // Someone else fills the disk.
    {
        const std::unique_ptr<CFile> other = files.Create(disk.Lessons() / "other");
        ASSERT_NE(other, nullptr);
        while (other->Write(Bytes(64 * 1024, 0x22))) {
        }
        // Small blocks use up the rest that was too little for one of 64 KB.
        while (other->Write(Bytes(512, 0x22))) {
        }
        EXPECT_TRUE(other->Close());
    }
    EXPECT_EQ(files.TakeFailure(), WriteFailure::DiskFull);
    // Being refused more must not cost the file what it already holds: the write below still fits.
    EXPECT_FALSE(file->Reserve(1000 + 4 * kReserved));
    const Bytes index(kReserved, 0x33);
    EXPECT_TRUE(file->Write(index));
    EXPECT_TRUE(file->Close());

    Bytes expected(1000, 0x11);
    expected.insert(expected.end(), index.begin(), index.end());
    EXPECT_EQ(ReadFile(disk.Lessons() / "lesson.mp4"), expected);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(disk.Lessons()))
        left.push_back(entry.path().filename().string());
    EXPECT_THAT(left, testing::UnorderedElementsAre("lesson.mp4", "other"));
}
