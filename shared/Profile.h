#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// An INI file. Section and key names ignore case. Every call reads the file anew and a write
/// replaces it in one step, keeping the lines that it does not concern.
class CProfile {
public:
    explicit CProfile(std::filesystem::path file) : m_file(std::move(file)) {}

    std::string GetProfileString(std::string_view section, std::string_view key,
                                 std::string_view fallback = {}) const;
    /// The fallback also stands in for a value that is not a whole number.
    int GetProfileInt(std::string_view section, std::string_view key, int fallback) const;

    /// False when the file cannot be written. A value ends at its first line break.
    bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteProfileInt(std::string_view section, std::string_view key, int value);
    bool DeleteProfileKey(std::string_view section, std::string_view key);

private:
    using Lines = std::vector<std::string>;

    Lines Load() const;
    bool Save(const Lines& lines) const;

    std::filesystem::path m_file;
};
