#pragma once

#include "p2p/env/FileStore.h"

/// The machine's own files. They may lie in a folder that other users write to, such as /tmp.
class CPosixFileStore final : public CFileStore {
public:
    std::unique_ptr<CStoredFile> Open(const std::string& path, FileAccess access) override;
    bool Exists(const std::string& path) const override;
    bool Replace(const std::string& path, ByteView contents) override;
    void Remove(const std::string& path) override;
};
