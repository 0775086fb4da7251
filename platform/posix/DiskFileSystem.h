/*
 * Creates and removes files on disk; a failure is kept in one shared atomic note, which
 * TakeFailure() clears in the same step as reading it.
 */
#pragma once

#include "platform/File.h"

#include <atomic>

class CDiskFileSystem final : public CFileSystem {
public:
    std::unique_ptr<CFile> Create(const std::filesystem::path& path) override;
    void Remove(const std::filesystem::path& path) override;
    WriteFailure TakeFailure() override { return m_failure->exchange(WriteFailure::None); }

private:
    /// Shared with the files, which may outlive this.
    std::shared_ptr<std::atomic<WriteFailure>> m_failure = std::make_shared<std::atomic<WriteFailure>>();
};
