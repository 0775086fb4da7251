#include <gmock/gmock.h>

#include "platform/posix/DiskFileSystem.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"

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
    Execute({"umount", "--lazy", dir.Path()});
}

}  // namespace
