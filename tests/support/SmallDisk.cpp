/*
 * Makes a tiny file system under a scratch folder and fills it until about the asked number of
 * bytes is left. Tmpfs is mounted directly; NTFS and FAT live in an image file served by a FUSE
 * driver that runs as a child process. Killing that child plays the part of pulling out a stick,
 * and mounting the same image again shows what had reached it.
 */
#include "tests/support/SmallDisk.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>

#include <fstream>
#include <string>

#include "platform/posix/FileDescriptor.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kSize = 1 << 20;
// The smallest that the formatting tools make with room to spare.
constexpr std::uint64_t kImageSize = 8 << 20;
constexpr long kFuseMagic = 0x65735546;

bool IsFuse(const fs::path& folder) {
    struct statfs stats {};
    return statfs(folder.c_str(), &stats) == 0 && stats.f_type == kFuseMagic;
}

}  // namespace

CSmallDisk::CSmallDisk(Kind kind, std::uint64_t free) : m_kind(kind) {
    fs::create_directory(m_dir / "disk");
    if (kind == Kind::Tmpfs) {
        m_mounted = Execute({"mount", "-t", "tmpfs", "-o", "size=" + std::to_string(kSize), "small",
                             (m_dir / "disk").string()})
                        .exitCode == 0;
    } else {
        const std::string image = (m_dir / "image").string();
        std::ofstream(image).close();
        fs::resize_file(image, kImageSize);
        const Command format =
            kind == Kind::Ntfs ? Command{"mkntfs", "-F", "-f", "-q", image} : Command{"mkfs.fat", image};
        // Mounting is tried only on an image that was formatted.
        m_mounted = Execute(format).exitCode == 0 && Mount();
    }
    if (!m_mounted) return;
    fs::create_directory(Lessons());
    // Filled in one go and then by what is left over, as FUSE file systems tell their room in clusters.
    for (int round = 0; round < 2 && Free() > free; ++round) {
        std::ofstream filler(m_dir / "disk" / ("filler" + std::to_string(round)));
        filler << std::string(Free() - free, 'x');
    }
}

CSmallDisk::~CSmallDisk() {
    // Has to happen before m_dir is destroyed, or its removal would walk into the mounted file
    // system.
    Unmount();
}

std::uint64_t CSmallDisk::Free() const {
    struct statvfs stats {};
    return statvfs((m_dir / "disk").c_str(), &stats) == 0 ? std::uint64_t{stats.f_bavail} * stats.f_frsize
                                                          : 0;
}

bool CSmallDisk::HasFree(std::uint64_t free) const {
    constexpr std::uint64_t kCluster = 4096;
    const std::uint64_t now = Free();
    // Tmpfs must match exactly. The others may fall short by up to one cluster, but never exceed:
    // for 100000 asked, 95904 to 100000 passes.
    return m_kind == Kind::Tmpfs ? now == free : now <= free && now + kCluster >= free;
}

void CSmallDisk::Pull() {
    // The mount point stays behind without a driver until PlugIn or the destructor detaches it.
    // Tmpfs has no driver, so nothing happens there.
    if (m_driver) m_driver->Kill();
}

bool CSmallDisk::PlugIn() {
    Unmount();
    return Mount();
}

bool CSmallDisk::Mount() {
    const std::string image = (m_dir / "image").string();
    const std::string folder = (m_dir / "disk").string();
    // In the foreground, so that the stick can be pulled by ending it; it tells of every call it takes.
    const CFileDescriptor quiet(open("/dev/null", O_WRONLY | O_CLOEXEC));
    m_driver = std::make_unique<CProcess>(m_kind == Kind::Ntfs
                                              ? Command{"ntfs-3g", "-o", "no_detach", image, folder}
                                              : Command{"fusefat", "-f", "-o", "rw+", image, folder},
                                          quiet.Get(), quiet.Get());
    // The driver does not return while it serves, so readiness shows only in the folder's file
    // system type changing to FUSE.
    return WaitUntil([&] { return IsFuse(folder); });
}

void CSmallDisk::Unmount() {
    // Lazy, so that files still open do not block it. The driver is ended only after the folder
    // has been detached.
    if (m_mounted) Execute({"umount", "--lazy", (m_dir / "disk").string()});
    m_driver.reset();
}
