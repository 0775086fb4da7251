#pragma once

#include "platform/File.h"

class CDiskFileSystem final : public CFileSystem {
public:
    std::unique_ptr<CFile> Create(const std::filesystem::path& path) override;
    void Remove(const std::filesystem::path& path) override;
};
