#include "platform/posix/SpareRoom.h"

#include <fcntl.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

std::optional<CSpareRoom> CSpareRoom::Beside(const std::filesystem::path& path) {
    // A short name, which even FAT drivers without long names can make.
    constexpr char kSuffix[] = ".tmp";
    std::string name = (path.parent_path() / (std::string("~XXXXXX") + kSuffix)).string();
    CFileDescriptor file(mkostemps(name.data(), sizeof kSuffix - 1, O_CLOEXEC));
    if (!file) return std::nullopt;
    return CSpareRoom(std::move(file), std::move(name));
}

CSpareRoom::~CSpareRoom() {
    // Unlinked only once it is closed: FUSE would keep an open one under a hidden name, which some
    // drivers then fail to remove.
    if (!m_file) return;
    m_file.Reset();
    unlink(m_path.c_str());
}

bool CSpareRoom::Hold(std::uint64_t bytes) {
    // Zeros that are really written: a hole or a size alone would hold no room.
    static constexpr std::array<char, 64 * 1024> kZeros{};
    while (m_held < bytes) {
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>(bytes - m_held, kZeros.size()));
        const ssize_t written = pwrite(m_file.Get(), kZeros.data(), length, static_cast<off_t>(m_held));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        m_held += written;
    }
    return true;
}

bool CSpareRoom::GiveBack() {
    if (ftruncate(m_file.Get(), 0) != 0) return false;
    m_held = 0;
    return true;
}
