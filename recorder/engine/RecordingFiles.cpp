/*
 * Passes file work on to the wrapped file system and keeps a list of the paths created since
 * Begin.
 */
#include "recorder/engine/RecordingFiles.h"

#include <algorithm>

std::unique_ptr<CFile> CRecordingFiles::Create(const std::filesystem::path& path) {
    std::unique_ptr<CFile> file = m_files.Create(path);
    const std::lock_guard lock(m_lock);
    // A file that could not be created is not listed, and a path created twice is listed once.
    if (file && std::ranges::find(m_made, path) == m_made.end()) m_made.push_back(path);
    return file;
}

void CRecordingFiles::Remove(const std::filesystem::path& path) {
    m_files.Remove(path);
    const std::lock_guard lock(m_lock);
    std::erase(m_made, path);
}

void CRecordingFiles::Begin() {
    const std::lock_guard lock(m_lock);
    m_made.clear();
}

void CRecordingFiles::RemoveMade() {
    const std::lock_guard lock(m_lock);
    // Calling this class's own Remove here would lock m_lock a second time and change the list
    // during the loop.
    for (const std::filesystem::path& path : m_made) m_files.Remove(path);
    m_made.clear();
}
