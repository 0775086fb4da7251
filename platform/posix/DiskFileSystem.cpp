#include "platform/posix/DiskFileSystem.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/posix/FileDescriptor.h"

namespace {

class CDiskFile final : public CFile {
public:
    explicit CDiskFile(CFileDescriptor file) : m_file(std::move(file)) {}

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
            if (written <= 0) return false;
            position += written;
            bytes = bytes.subspan(written);
        }
        return true;
    }

    bool Reserve(std::uint64_t size) override {
        if (size <= m_reserved) return true;
        // Claimed in steps, so that a caller may ask before every write.
        constexpr std::uint64_t kStep = 64 * 1024;
        return Claim(size + kStep) || Claim(size);
    }

    bool Close() override {
        const bool trimmed = m_reserved <= m_size || CutToSize();
        // Devices and pipes have nothing to wait for and answer EINVAL.
        const bool stored = fdatasync(m_file.Get()) == 0 || errno == EINVAL;
        return close(m_file.Release()) == 0 && trimmed && stored;
    }

private:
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
    std::uint64_t m_size = 0;
    std::uint64_t m_reserved = 0;
};

}  // namespace

std::unique_ptr<CFile> CDiskFileSystem::Create(const std::filesystem::path& path) {
    CFileDescriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    return file ? std::make_unique<CDiskFile>(std::move(file)) : nullptr;
}

void CDiskFileSystem::Remove(const std::filesystem::path& path) {
    unlink(path.c_str());
}
