#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/posix/FileDescriptor.h"

/// Disk room held by a hidden file of real bytes beside a file that is being written, for file systems
/// that cannot claim room without writing it (the FUSE drivers of NTFS and FAT). The file goes with this
/// object; a process that is killed leaves it behind. The writer's thread calls it.
class CSpareRoom {
public:
    CSpareRoom(CSpareRoom&& other) noexcept = default;
    CSpareRoom& operator=(CSpareRoom&& other) noexcept = default;
    ~CSpareRoom();

    /// Nothing when no file can be made in that folder; errno says why.
    static std::optional<CSpareRoom> Beside(const std::filesystem::path& path);

    std::uint64_t Held() const { return m_held; }
    /// Grows what is held to at least so many bytes. Failing, it keeps as much as it could write.
    [[nodiscard]] bool Hold(std::uint64_t bytes);
    /// Hands all of it back to the file system.
    [[nodiscard]] bool GiveBack();

private:
    CSpareRoom(CFileDescriptor file, std::string path) : m_file(std::move(file)), m_path(std::move(path)) {}

    CFileDescriptor m_file;
    std::string m_path;
    std::uint64_t m_held = 0;
};
