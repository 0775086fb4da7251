#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "tests/support/Files.h"
#include "tests/support/Process.h"

/// A small file system of its own, filled but for so many bytes, whose recordings go to lessons/. Run it
/// with mounts of its own (an ISOLATED test).
class CSmallDisk {
public:
    enum class Kind {
        Tmpfs,
        /// NTFS and FAT as a USB stick has them here: through their FUSE drivers, which claim no room
        /// without writing it.
        Ntfs,
        Fat,
    };

    CSmallDisk(Kind kind, std::uint64_t free);
    ~CSmallDisk();
    CSmallDisk(const CSmallDisk&) = delete;
    CSmallDisk& operator=(const CSmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    std::filesystem::path Lessons() const { return m_dir / "disk" / "lessons"; }
    /// What the file system says, which is what our writes meet.
    std::uint64_t Free() const;
    /// Near enough to what was asked for: FUSE file systems count in clusters.
    bool HasFree(std::uint64_t free) const;

    /// Pulls the stick out: its driver is killed and every call on its files fails from now on.
    void Pull();
    /// Plugs it in again, for a reader to see what reached it.
    bool PlugIn();

private:
    bool Mount();
    void Unmount();

    Kind m_kind;
    CTempDir m_dir;
    std::unique_ptr<CProcess> m_driver;
    bool m_mounted = false;
};
