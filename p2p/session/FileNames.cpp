#include "p2p/session/FileNames.h"

#include <algorithm>
#include <filesystem>

#include "shared/CodePage.h"

std::string LocalNameOf(std::string_view wireName) {
    // In this order: a backslash may also be the second byte of a Chinese character.
    std::string name = FromCodePage936(wireName);
    std::ranges::replace(name, '\\', '/');
    return name;
}

std::string BaseNameOf(std::string_view wireName) {
    const std::string name = LocalNameOf(wireName);
    return name.substr(name.rfind('/') + 1);
}

bool StaysInsideFolder(std::string_view localName) {
    const std::filesystem::path path(localName);
    return !path.empty() && path.is_relative() && std::ranges::find(path, "..") == path.end();
}
