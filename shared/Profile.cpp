#include "shared/Profile.h"

#include <unistd.h>

#include <charconv>
#include <fstream>

#include "shared/Text.h"

namespace {

struct Place {
    std::optional<std::size_t> keyLine;
    std::optional<std::size_t> lastSectionLine;
};

Place Find(const std::vector<std::string>& lines, std::string_view section, std::string_view key) {
    Place place;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size() && !place.keyLine; ++i) {
        const std::string_view line = Trim(lines[i]);
        if (line.starts_with('['))
            inSection = EqualsIgnoringCase(Trim(line.substr(1, line.find(']') - 1)), section);
        if (!inSection || line.empty()) continue;
        place.lastSectionLine = i;
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && EqualsIgnoringCase(Trim(line.substr(0, equals)), key))
            place.keyLine = i;
    }
    return place;
}

}  // namespace

std::string CProfile::GetProfileString(std::string_view section, std::string_view key,
                                       std::string_view fallback) const {
    const Lines lines = Load();
    const Place place = Find(lines, section, key);
    if (!place.keyLine) return std::string(fallback);
    const std::string_view line = lines[*place.keyLine];
    return std::string(Trim(line.substr(line.find('=') + 1)));
}

int CProfile::GetProfileInt(std::string_view section, std::string_view key, int fallback) const {
    const std::string text = GetProfileString(section, key);
    const char* end = text.data() + text.size();
    int value = 0;
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end ? value : fallback;
}

bool CProfile::WriteProfileString(std::string_view section, std::string_view key, std::string_view value) {
    std::string entry = std::string(key) + '=' + std::string(value.substr(0, value.find_first_of("\r\n")));
    Lines lines = Load();
    const Place place = Find(lines, section, key);
    if (place.keyLine) {
        lines[*place.keyLine] = std::move(entry);
    } else if (place.lastSectionLine) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*place.lastSectionLine + 1),
                     std::move(entry));
    } else {
        lines.push_back('[' + std::string(section) + ']');
        lines.push_back(std::move(entry));
    }
    return Save(lines);
}

bool CProfile::WriteProfileInt(std::string_view section, std::string_view key, int value) {
    return WriteProfileString(section, key, std::to_string(value));
}

bool CProfile::DeleteProfileKey(std::string_view section, std::string_view key) {
    Lines lines = Load();
    const Place place = Find(lines, section, key);
    if (!place.keyLine) return true;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*place.keyLine));
    return Save(lines);
}

CProfile::Lines CProfile::Load() const {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    Lines lines;
    std::ifstream in(m_file);
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    if (!lines.empty() && lines[0].starts_with(kByteOrderMark)) lines[0].erase(0, kByteOrderMark.size());
    return lines;
}

bool CProfile::Save(const Lines& lines) const {
    std::error_code error;
    std::filesystem::create_directories(m_file.parent_path(), error);
    const std::filesystem::path draft = m_file.string() + '.' + std::to_string(getpid());
    std::ofstream out(draft);
    for (const std::string& line : lines) out << line << '\n';
    out.close();
    if (out) std::filesystem::rename(draft, m_file, error);
    const bool saved = out && !error;
    if (!saved) std::filesystem::remove(draft, error);
    return saved;
}
