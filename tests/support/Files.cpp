/*
 * Gives tests a scratch folder tied to an object's lifetime, whole-file reads and writes in binary
 * mode, and byte strings from hexadecimal text.
 */
#include "tests/support/Files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

CTempDir::CTempDir() {
    std::string pattern = std::filesystem::temp_directory_path() / "orvex-test-XXXXXX";
    // Replaces the X's in place, so the pattern holds the folder's real name afterwards.
    if (!mkdtemp(pattern.data())) std::abort();
    m_path = pattern;
}

CTempDir::~CTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ostringstream contents;
    contents << std::ifstream(path, std::ios::binary).rdbuf();
    const std::string_view text = contents.view();
    return {text.begin(), text.end()};
}

void WriteFile(const std::filesystem::path& path, ByteView contents) {
    std::ofstream(path, std::ios::binary) << AsText(contents);
}

Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    // Blanks are skipped only before a pair: "0A ff" is read at 0 and 3 and gives 10, 255.
    for (std::size_t i = 0; (i = hex.find_first_not_of(" \n", i)) != std::string_view::npos; i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}
