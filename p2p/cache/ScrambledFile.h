#pragma once

#include "p2p/env/FileStore.h"

/// A file whose first 100 KB or so lie scrambled on the disk, so that a temporary download cannot
/// simply be played from there. Readers and writers of this object see the plain bytes.
class CScrambledFile final : public CStoredFile {
public:
    explicit CScrambledFile(std::unique_ptr<CStoredFile> file) : m_file(std::move(file)) {}

    std::uint64_t Length() const override { return m_file->Length(); }
    std::size_t ReadAt(std::uint64_t position, ByteSpan out) const override;
    bool WriteAt(std::uint64_t position, ByteView bytes) override;
    bool SetLength(std::uint64_t length) override { return m_file->SetLength(length); }
    bool Flush() override { return m_file->Flush(); }

private:
    std::unique_ptr<CStoredFile> m_file;
};
