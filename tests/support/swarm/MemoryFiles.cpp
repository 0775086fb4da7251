/*
 * Keeps each file as a shared byte vector under its name, and opens handles that read and write
 * that same vector. A handle owns a share of the bytes, so it goes on working after Remove or
 * Replace, on contents the name no longer leads to. It also refers to the store's `full`, so a
 * change there reaches files already open, and the store must outlive its handles.
 */
#include "tests/support/swarm/MemoryFiles.h"

#include <algorithm>

namespace {

constexpr std::uint64_t kLargestFileBytes = 64 << 20;

class CMemoryFile final : public CStoredFile {
public:
    CMemoryFile(std::shared_ptr<Bytes> contents, const bool& full)
        : m_contents(std::move(contents)), m_full(full) {}

    std::uint64_t Length() const override { return m_contents->size(); }
    bool Flush() override { return true; }

    std::size_t ReadAt(std::uint64_t position, ByteSpan out) const override {
        // A position past the end is cut back to it, so the rest is empty and the count 0.
        const ByteView rest = ByteView(*m_contents).subspan(std::min(position, Length()));
        const std::size_t count = std::min(rest.size(), out.size());
        std::ranges::copy(rest.first(count), out.begin());
        return count;
    }

    bool WriteAt(std::uint64_t position, ByteView bytes) override {
        // Taking the larger length keeps a write inside the file from cutting it short, while one
        // past the end fills the gap with zeros.
        if (m_full || !SetLength(std::max(Length(), position + bytes.size()))) return false;
        std::ranges::copy(bytes, m_contents->data() + position);
        return true;
    }

    bool SetLength(std::uint64_t length) override {
        if (length <= kLargestFileBytes) m_contents->resize(length);
        // Above the limit nothing was resized, so the lengths differ and the call fails.
        return length == Length();
    }

private:
    std::shared_ptr<Bytes> m_contents;
    const bool& m_full;
};

}  // namespace

std::unique_ptr<CStoredFile> CMemoryFiles::Open(const std::string& path, FileAccess access) {
    if (access == FileAccess::kWriteOwn) (*this)[path];
    // Checking first keeps the lookup from adding a null entry for a missing file.
    return Exists(path) ? std::make_unique<CMemoryFile>(m_files[path], full) : nullptr;
}

bool CMemoryFiles::Replace(const std::string& path, ByteView contents) {
    if (!full) m_files[path] = std::make_shared<Bytes>(contents.begin(), contents.end());
    return !full;
}

Bytes& CMemoryFiles::operator[](const std::string& path) {
    std::shared_ptr<Bytes>& file = m_files[path];
    if (!file) file = std::make_shared<Bytes>();
    return *file;
}
