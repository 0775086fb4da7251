#pragma once

#include <memory>
#include <string>

#include "shared/Bytes.h"

class CStoredFile {
public:
    virtual ~CStoredFile() = default;
    virtual std::uint64_t Length() const = 0;
    /// The number of bytes read.
    virtual std::size_t ReadAt(std::uint64_t position, ByteSpan out) const = 0;
    [[nodiscard]] virtual bool WriteAt(std::uint64_t position, ByteView bytes) = 0;
    [[nodiscard]] virtual bool SetLength(std::uint64_t length) = 0;
    /// Waits until what was written is on the disk.
    [[nodiscard]] virtual bool Flush() = 0;
};

/// While a file is open, no other session can open it for writing.
enum class FileAccess {
    /// One of our own files: private to the user, created when missing, never behind a symbolic link.
    kWriteOwn,
    /// The same for reading only; it must exist.
    kReadOwn,
    /// Any plain file that the user may read.
    kReadAny,
};

class CFileStore {
public:
    virtual ~CFileStore() = default;
    /// Null when the file cannot be opened.
    virtual std::unique_ptr<CStoredFile> Open(const std::string& path, FileAccess access) = 0;
    virtual bool Exists(const std::string& path) const = 0;
    /// Writes a private file in one step: a reader finds the old contents or the new.
    [[nodiscard]] virtual bool Replace(const std::string& path, ByteView contents) = 0;
    virtual void Remove(const std::string& path) = 0;
};
