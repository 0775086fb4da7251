#include "player/window/FileVersion.h"

#include <QFile>
#include <string_view>

namespace {

constexpr std::string_view kLabel = "@(#)Talvin ";

}  // namespace

QString GetFileVersionText(const QString& path) {
    QFile file(path);
    const uchar* bytes = file.open(QFile::ReadOnly) ? file.map(0, file.size()) : nullptr;
    if (!bytes) return {};
    const std::string_view contents(reinterpret_cast<const char*>(bytes), file.size());

    // The label also stands alone, as the text that this very search compares with.
    for (auto at = contents.find(kLabel); at != std::string_view::npos; at = contents.find(kLabel, at + 1)) {
        const std::string_view rest = contents.substr(at + kLabel.size());
        const std::string_view version = rest.substr(0, rest.find_first_not_of("0123456789."));
        if (!version.empty()) return QString::fromLatin1(version.data(), version.size());
    }
    return {};
}
