#pragma once

#include <filesystem>

/// The name that the next recording gets. It never stands for an earlier recording, unless the user
/// chose that file and agreed to replace it.
class COutputName {
public:
    const std::filesystem::path& Path() const { return m_path; }

    /// A name from the time of day.
    void MakeOutputName(const std::filesystem::path& folder, std::string_view extension);
    void UpdateFileExtension(std::string_view extension);
    void Choose(const std::filesystem::path& path) { m_approved = m_path = path; }

    /// Keeps the name if it is free or approved, else makes a fresh one with the same extension.
    void AvoidEarlierRecording();
    /// A recording now has this name.
    void MarkUsed() { m_approved.clear(); }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_approved;
};
