/*
 * Writes a desktop entry and reads the same fields back. On the way out, the program in Exec is
 * first quoted as an argument, and then every value is escaped for the file. Reading undoes only
 * the escaping, because it takes the program from TryExec, which holds the bare path without
 * quotes.
 */
#include "platform/xdg/DesktopEntryFile.h"

#include <QSaveFile>

#include "shared/Profile.h"

namespace {

constexpr std::string_view kSection = "Desktop Entry";

// Each of these characters is written as a backslash and the letter below it.
constexpr std::string_view kEscaped = "\\\n\r\t";
constexpr std::string_view kEscapes = "\\nrt";

// A line break inside a value would otherwise end it and start a new key; it is written as a
// backslash and an n.
std::string Escape(std::string_view value) {
    std::string escaped;
    for (const char c : value) {
        const std::size_t which = kEscaped.find(c);
        if (which != std::string_view::npos) escaped += '\\';
        escaped += which == std::string_view::npos ? c : kEscapes[which];
    }
    return escaped;
}

std::string Unescape(std::string_view escaped) {
    std::string value;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        // A backslash at the very end has no letter after it and is kept as it is.
        const bool escapes = escaped[i] == '\\' && i + 1 < escaped.size();
        // Stepping over the letter here keeps pairs together: two backslashes and an n give one
        // backslash and an n, not a line break.
        const std::size_t which = escapes ? kEscapes.find(escaped[++i]) : std::string_view::npos;
        value += which == std::string_view::npos ? escaped[i] : kEscaped[which];
    }
    return value;
}

/// One argument of an Exec line, before the escaping that every value gets.
std::string QuoteArgument(std::string_view argument) {
    // Only where it must be: on a bare window manager, xdg-open does not understand quotes.
    constexpr std::string_view kReserved = " \t\n\r\"'\\><~|&;$*?#()`%";
    if (argument.find_first_of(kReserved) == std::string_view::npos) return std::string(argument);

    constexpr std::string_view kSpecialInQuotes = "\"`$\\";
    std::string quoted = "\"";
    for (const char c : argument) {
        if (kSpecialInQuotes.find(c) != std::string_view::npos) quoted += '\\';
        // A single percent sign would begin a field code such as %u. So /opt/My App/50% becomes
        // "/opt/My App/50%%".
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + '"';
}

std::string Compose(const DesktopEntry& entry, std::string_view mimeType) {
    std::string text = '[' + std::string(kSection) + "]\n";
    const auto add = [&text](std::string_view key, std::string_view value) {
        // A key without a value is left out altogether.
        if (!value.empty()) text += std::string(key) + '=' + Escape(value) + '\n';
    };
    add("Type", "Application");
    add("Name", entry.name);
    add("Icon", entry.icon);
    add("TryExec", entry.program.native());
    // The %u, which the launcher replaces with the URL to open, is added after quoting, which
    // would have doubled its percent sign.
    add("Exec", QuoteArgument(entry.program.native()) + (mimeType.empty() ? "" : " %u"));
    add("X-Program-Version", entry.version);
    // An entry that handles a type of link is kept out of the menus; the type is a list, whose
    // items end in a semicolon.
    if (!mimeType.empty()) {
        add("MimeType", std::string(mimeType) + ';');
        add("NoDisplay", "true");
    }
    return text;
}

}  // namespace

bool WriteDesktopEntry(const std::filesystem::path& file, const DesktopEntry& entry,
                       std::string_view mimeType) {
    std::error_code ignored;  // a missing folder shows when the file is opened
    std::filesystem::create_directories(file.parent_path(), ignored);
    const QByteArray text = QByteArray::fromStdString(Compose(entry, mimeType));
    // Writes to a temporary file that replaces the old one only at commit(). If opening or writing
    // fails, commit() is not reached and the old entry stays whole.
    QSaveFile out(QString::fromStdString(file));
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit();
}

std::optional<DesktopEntry> ReadDesktopEntry(const std::filesystem::path& file) {
    const CProfile in(file);
    const auto value = [&in](std::string_view key) { return Unescape(in.GetProfileString(kSection, key)); };
    // Hidden marks an entry as deleted, so it counts as absent, like one that names no program.
    if (value("TryExec").empty() || value("Hidden") == "true") return std::nullopt;
    return DesktopEntry{.name = value("Name"),
                        .program = value("TryExec"),
                        .version = value("X-Program-Version"),
                        .icon = value("Icon")};
}
