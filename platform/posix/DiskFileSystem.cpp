#include "platform/posix/DiskFileSystem.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/posix/FileDescriptor.h"

namespace {

using FailureNote = std::shared_ptr<std::atomic<WriteFailure>>;

WriteFailure FailureOf(int error) {
    return error == ENOSPC || error == EDQUOT ? WriteFailure::DiskFull : WriteFailure::Other;
}

class CDiskFile final : public CFile {
public:
    CDiskFile(CFileDescriptor file, FailureNote failure)
        : m_file(std::move(file)), m_failure(std::move(failure)) {}

    std::uint64_t Size() const override { return m_size; }

    bool Write(ByteView bytes) override {
        if (WriteAt(m_size, bytes)) {
            m_size += bytes.size();
            return true;
        }
        // Cutting the torn end off also drops the reserve, which is claimed again at once.
        if (CutToSize()) Claim(m_reserved);
        return false;
    }

    bool WriteAt(std::uint64_t position, ByteView bytes) override {
        while (!bytes.empty()) {
            const ssize_t written =
                pwrite(m_file.Get(), bytes.data(), bytes.size(), static_cast<off_t>(position));
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return Fail(written < 0 ? errno : EIO);
            position += written;
            bytes = bytes.subspan(written);
        }
        return true;
    }

    bool Reserve(std::uint64_t size) override {
        if (size <= m_reserved) return true;
        // Claimed in steps, so that a caller may ask before every write.
        constexpr std::uint64_t kStep = 64 * 1024;
        return Claim(size + kStep) || Claim(size) || Fail();
    }

    bool Close() override {
        const bool trimmed = m_reserved <= m_size || CutToSize() || Fail();
        // Devices and pipes have nothing to wait for and answer EINVAL.
        const bool stored = fdatasync(m_file.Get()) == 0 || errno == EINVAL || Fail();
        return (close(m_file.Release()) == 0 || Fail()) && trimmed && stored;
    }

private:
    /// Notes why the call failed, for the user; returns false.
    bool Fail(int error = errno) {
        m_failure->store(FailureOf(error));
        errno = error;
        return false;
    }

    bool CutToSize() { return ftruncate(m_file.Get(), static_cast<off_t>(m_size)) == 0; }

    bool Claim(std::uint64_t size) {
        const bool claimed = size <= m_size ||
                             fallocate(m_file.Get(), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(m_size),
                                       static_cast<off_t>(size - m_size)) == 0 ||
                             errno == EOPNOTSUPP;  // Without reserves, recording on is the best to do.
        if (claimed) m_reserved = size;
        return claimed;
    }

    CFileDescriptor m_file;
    FailureNote m_failure;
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
    return std::make_unique<CDiskFile>(std::move(file), m_failure);
}

void CDiskFileSystem::Remove(const std::filesystem::path& path) {
    unlink(path.c_str());
}
