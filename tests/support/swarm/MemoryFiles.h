#pragma once

#include <map>

#include "p2p/env/FileStore.h"

/// Files in memory, on a disk that can be made full. They know nothing of locks or owners.
class CMemoryFiles final : public CFileStore {
public:
    std::unique_ptr<CStoredFile> Open(const std::string& path, FileAccess access) override;
    bool Exists(const std::string& path) const override { return m_files.contains(path); }
    bool Replace(const std::string& path, ByteView contents) override;
    void Remove(const std::string& path) override { m_files.erase(path); }

    /// Creates the file when it is missing.
    Bytes& operator[](const std::string& path);

    bool full = false;

private:
    std::map<std::string, std::shared_ptr<Bytes>> m_files;
};
