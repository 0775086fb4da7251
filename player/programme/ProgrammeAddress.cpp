#include "player/programme/ProgrammeAddress.h"

#include <algorithm>

namespace {

constexpr auto kDefaultPort = ":9032";

qsizetype LeadingDigits(const QString& text) {
    return std::ranges::find_if(text, [](QChar each) { return each < '0' || each > '9'; }) - text.begin();
}

/// 0 when the text does not begin with a number that fits.
int ValueOfLeadingDigits(const QString& text) {
    return text.left(LeadingDigits(text)).toInt();
}

/// "host/7", typed without a port and so put behind the default server, is neither number nor file.
bool IsSecondAddress(const QString& path) {
    const QString last = path.section('/', -1);
    return path.contains('/') && !last.isEmpty() && LeadingDigits(last) == last.size();
}

/// "host[:port]/page?p=7" names programme 7 of that host.
QString FromWebLink(const QString& link) {
    const QString query = "?p=";
    const qsizetype queryAt = link.indexOf(query);
    if (queryAt <= 0) return link;
    const QString server = link.left(queryAt).section('/', 0, 0);
    return server + (server.contains(':') ? "" : kDefaultPort) + '/' + link.mid(queryAt + query.size());
}

}  // namespace

QString WithoutPassword(const QString& text) {
    return text.section('#', 0, 0);
}

// The password is taken off first, so it may hold any character.
std::optional<ProgrammeAddress> ParseProgrammeAddress(const QString& text) {
    const QString bare = WithoutPassword(text);
    const qsizetype colon = bare.lastIndexOf(':');
    if (colon <= 0) return std::nullopt;
    const qsizetype slash = bare.indexOf('/', colon);
    const int port = ValueOfLeadingDigits(bare.mid(colon + 1));
    const QString path = bare.mid(slash + 1);
    if (slash < 0 || port == 0 || port > UINT16_MAX || IsSecondAddress(path)) return std::nullopt;

    const bool isFile = bare == text && path.contains('.');
    return ProgrammeAddress{.text = bare,
                            .host = bare.left(colon),
                            .port = static_cast<std::uint16_t>(port),
                            .number = ValueOfLeadingDigits(path),
                            .password = text.mid(bare.size() + 1),
                            .fileName = isFile ? path : QString()};
}

QString CompleteProgrammeAddress(const QString& typed, const QString& defaultHost) {
    const QString bare = WithoutPassword(typed);
    if (!bare.contains(':')) return defaultHost + kDefaultPort + '/' + typed;
    const qsizetype slashes = bare.indexOf("//");
    return slashes > 0 ? FromWebLink(bare.mid(slashes + 2)) + typed.mid(bare.size()) : typed;
}
