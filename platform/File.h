#pragma once

#include <filesystem>
#include <memory>

#include "shared/Bytes.h"

/// A file that is being written. What a call has written survives the end of the process.
class CFile {
public:
    virtual ~CFile() = default;

    virtual std::uint64_t Size() const = 0;
    /// Appends all of the bytes or, failing, none of them.
    [[nodiscard]] virtual bool Write(ByteView bytes) = 0;
    /// Replaces bytes that were written before, which takes no further room on the disk.
    [[nodiscard]] virtual bool WriteAt(std::uint64_t position, ByteView bytes) = 0;
    /// Claims disk room now, so that the file can still grow to `size` once the disk is full.
    [[nodiscard]] virtual bool Reserve(std::uint64_t size) = 0;
    /// Gives back room that was claimed and not used, and waits until the disk has everything.
    [[nodiscard]] virtual bool Close() = 0;
};

/// Why a file could not take more.
enum class WriteFailure {
    None,
    /// Or the user's share of it.
    DiskFull,
    Other,
};

class CFileSystem {
public:
    virtual ~CFileSystem() = default;

    /// An empty file in place of any that has this name; null when it cannot be made.
    virtual std::unique_ptr<CFile> Create(const std::filesystem::path& path) = 0;
    virtual void Remove(const std::filesystem::path& path) = 0;
    /// Why the latest call of one of its files failed, since this was last asked; any thread may ask.
    virtual WriteFailure TakeFailure() { return WriteFailure::Other; }
};
