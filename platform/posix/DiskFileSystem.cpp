#include "platform/posix/DiskFileSystem.h"

#include <fcntl.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <optional>

#include "platform/posix/FileDescriptor.h"
#include "platform/posix/SpareRoom.h"

namespace {

using FailureNote = std::shared_ptr<std::atomic<WriteFailure>>;

bool IsFull(int error) {
    return error == ENOSPC || error == EDQUOT;
}

WriteFailure FailureOf(int error) {
    return IsFull(error) ? WriteFailure::DiskFull : WriteFailure::Other;
}

// Clusters of FAT and exFAT are up to 128 KiB, and both the file's end and the spare's may leave one
// part used: what the spare gives back must still cover what was claimed.
constexpr std::uint64_t kSpareSlack = 256 * 1024;

class CDiskFile final : public CFile {
public:
    CDiskFile(CFileDescriptor file, std::filesystem::path path, FailureNote failure)
        : m_file(std::move(file)), m_path(std::move(path)), m_failure(std::move(failure)) {}

    std::uint64_t Size() const override { return m_size; }

    bool Write(ByteView bytes) override {
        int error = PutAt(m_size, bytes);
        // The disk is full but for the spare room, which was held for this file: it takes it now.
        if (IsFull(error) && m_spare && m_spare->Held() > 0 && CutToSize() && m_spare->GiveBack())
            error = PutAt(m_size, bytes);
        if (error == 0) {
            m_size += bytes.size();
            return true;
        }
        Fail(error);
        // Cutting the torn end off also drops an allocated reserve, which is claimed again at once. Spare
        // room that was given back is not taken again: it is what the rest of the file is to go into.
        if (CutToSize() && !m_spare) Claim(m_reserved);
        return false;
    }

    bool WriteAt(std::uint64_t position, ByteView bytes) override {
        const int error = PutAt(position, bytes);
        return error == 0 || Fail(error);
    }

    bool Reserve(std::uint64_t size) override {
        if (size <= m_reserved) return true;
        // Claimed in steps, so that a caller may ask before every write.
        constexpr std::uint64_t kStep = 64 * 1024;
        return Claim(size + kStep) || Claim(size) || Fail();
    }

    bool Close() override {
        m_spare.reset();
        const bool trimmed = m_reserved <= m_size || CutToSize() || Fail();
        // Devices and pipes have nothing to wait for and answer EINVAL.
        const bool stored = fdatasync(m_file.Get()) == 0 || errno == EINVAL || Fail();
        return (close(m_file.Release()) == 0 || Fail()) && trimmed && stored;
    }

private:
    /// Notes why the call failed, for the user; returns false.
    bool Fail(int error = errno) {
        error = Explained(error);
        m_failure->store(FailureOf(error));
        errno = error;
        return false;
    }

    /// Writes all of the bytes there; 0 or why not.
    int PutAt(std::uint64_t position, ByteView bytes) {
        while (!bytes.empty()) {
            const ssize_t written =
                pwrite(m_file.Get(), bytes.data(), bytes.size(), static_cast<off_t>(position));
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return written < 0 ? Explained(errno) : EIO;
            position += written;
            bytes = bytes.subspan(written);
        }
        return 0;
    }

    /// Some FUSE drivers answer a full disk with another error (fusefat with EPERM, while the last
    /// cluster or two are still free): the room left tells.
    int Explained(int error) const {
        struct statvfs disk {};
        if (IsFull(error) || fstatvfs(m_file.Get(), &disk) != 0) return error;
        return std::uint64_t{disk.f_bavail} * disk.f_frsize < kSpareSlack ? ENOSPC : error;
    }

    bool CutToSize() { return ftruncate(m_file.Get(), static_cast<off_t>(m_size)) == 0; }

    bool Claim(std::uint64_t size) {
        if (!ClaimRoom(size)) return false;
        m_reserved = size;
        return true;
    }

    bool ClaimRoom(std::uint64_t size) {
        if (size <= m_size) return true;
        if (!m_spare) {
            if (fallocate(m_file.Get(), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(m_size),
                          static_cast<off_t>(size - m_size)) == 0)
                return true;
            // The FUSE drivers of NTFS and FAT claim no room without writing it.
            if (errno != EOPNOTSUPP) return false;
            m_spare = CSpareRoom::Beside(m_path);
            if (!m_spare) return false;
        }
        return m_spare->Hold(size - m_size + kSpareSlack);
    }

    CFileDescriptor m_file;
    std::filesystem::path m_path;
    FailureNote m_failure;
    /// Where the file system cannot allocate room: the room that the file may still grow into.
    std::optional<CSpareRoom> m_spare;
    std::uint64_t m_size = 0;
    std::uint64_t m_reserved = 0;
};

}  // namespace

std::unique_ptr<CFile> CDiskFileSystem::Create(const std::filesystem::path& path) {
    CFileDescriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file) {
        m_failure->store(FailureOf(errno));
        return nullptr;
    }
    return std::make_unique<CDiskFile>(std::move(file), path, m_failure);
}

void CDiskFileSystem::Remove(const std::filesystem::path& path) {
    unlink(path.c_str());
}
