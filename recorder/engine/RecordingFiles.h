#pragma once

#include <mutex>
#include <vector>

#include "platform/File.h"

/// The file system as one recording sees it: it remembers the files that the recording made, so that
/// those which came to hold nothing can go again. Any thread may call it.
class CRecordingFiles final : public CFileSystem {
public:
    explicit CRecordingFiles(CFileSystem& files) : m_files(files) {}

    std::unique_ptr<CFile> Create(const std::filesystem::path& path) override;
    void Remove(const std::filesystem::path& path) override;
    WriteFailure TakeFailure() override { return m_files.TakeFailure(); }

    /// Forgets the files of the recording before.
    void Begin();
    /// Removes every file that this recording made and still has.
    void RemoveMade();

private:
    CFileSystem& m_files;

    std::mutex m_lock;  // Guards m_made.
    std::vector<std::filesystem::path> m_made;
};
