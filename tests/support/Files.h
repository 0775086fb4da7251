#pragma once

#include <filesystem>

#include "shared/Bytes.h"

/// A fresh folder that is removed, with all it holds, with this object.
class CTempDir {
public:
    CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;
    ~CTempDir();

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

/// Empty when the file cannot be read.
Bytes ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, ByteView contents);

/// Bytes written as hexadecimal pairs; blanks may stand between them.
Bytes FromHex(std::string_view hex);
