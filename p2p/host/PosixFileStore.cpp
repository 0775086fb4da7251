#include "p2p/host/PosixFileStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "platform/posix/FileDescriptor.h"

namespace {

constexpr mode_t kPrivateMode = S_IRUSR | S_IWUSR;

class CPosixFile final : public CStoredFile {
public:
    explicit CPosixFile(CFileDescriptor file) : m_file(std::move(file)) {}

    std::uint64_t Length() const override { return std::max<off_t>(lseek(m_file.Get(), 0, SEEK_END), 0); }

    std::size_t ReadAt(std::uint64_t position, ByteSpan out) const override {
        return std::max<ssize_t>(pread(m_file.Get(), out.data(), out.size(), static_cast<off_t>(position)),
                                 0);
    }

    bool WriteAt(std::uint64_t position, ByteView bytes) override {
        return pwrite(m_file.Get(), bytes.data(), bytes.size(), static_cast<off_t>(position)) ==
               std::ssize(bytes);
    }

    bool SetLength(std::uint64_t length) override {
        return ftruncate(m_file.Get(), static_cast<off_t>(length)) == 0;
    }
    bool Flush() override { return fdatasync(m_file.Get()) == 0; }

private:
    CFileDescriptor m_file;
};

int OpenFlags(FileAccess access) {
    // Not blocking, in case the name is a pipe's.
    constexpr int kAlways = O_CLOEXEC | O_NONBLOCK;
    if (access == FileAccess::kReadAny) return kAlways | O_RDONLY;
    return kAlways | O_NOFOLLOW | (access == FileAccess::kWriteOwn ? O_RDWR | O_CREAT : O_RDONLY);
}

/// Another user's file under our name is a trap, and so is a second name for some other file.
bool IsAcceptable(const CFileDescriptor& file, FileAccess access) {
    struct stat status {};
    if (fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    return access == FileAccess::kReadAny || (status.st_uid == geteuid() && status.st_nlink == 1);
}

}  // namespace

std::unique_ptr<CStoredFile> CPosixFileStore::Open(const std::string& path, FileAccess access) {
    const bool writing = access == FileAccess::kWriteOwn;
    CFileDescriptor file(open(path.c_str(), OpenFlags(access), kPrivateMode));
    if (!IsAcceptable(file, access) || flock(file.Get(), (writing ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
        return nullptr;
    if (writing) fchmod(file.Get(), kPrivateMode);
    return std::make_unique<CPosixFile>(std::move(file));
}

bool CPosixFileStore::Exists(const std::string& path) const {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

bool CPosixFileStore::Replace(const std::string& path, ByteView contents) {
    std::string draftPath = path + ".XXXXXX";
    CFileDescriptor draft(mkostemp(draftPath.data(), O_CLOEXEC));
    if (!draft) return false;
    if (CPosixFile(std::move(draft)).WriteAt(0, contents) && rename(draftPath.c_str(), path.c_str()) == 0)
        return true;
    Remove(draftPath);
    return false;
}

void CPosixFileStore::Remove(const std::string& path) {
    unlink(path.c_str());
}
