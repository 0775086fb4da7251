/*
 * Builds page addresses and scripts from paths and words that come from outside. QueryFor chooses
 * the query by the file's extension, and paths are percent-encoded before they join it.
 */
#include "player/page/PageAddress.h"

#include <QStringList>

namespace {

// Slashes stay, but a name such as a&b.swf becomes a%26b.swf and cannot start another parameter.
QByteArray Escaped(const QString& path) {
    return QUrl::toPercentEncoding(path, "/");
}

QByteArray QueryFor(const QString& exeDir, const QString& path) {
    const QString extension = ExtensionOf(path);
    if (extension == ".swf") return "?s=" + Escaped(path);
    if (extension == ".flv" || extension == ".mp4")
        return "?f=" + Escaped(exeDir) +
               "web/Flvplayer.swf?autoStart=true&showBar=true&file=" + Escaped(path);
    return "?w=" + Escaped(path);
}

}  // namespace

QString ExtensionOf(const QString& path) {
    return path.right(4).toLower();
}

bool IsRecording(const QString& path) {
    return QStringList{".flv", ".mp4", ".avi", ".wmv", ".swf"}.contains(ExtensionOf(path));
}

QUrl GetLocalPageUrl(const QString& exeDir) {
    return QUrl::fromLocalFile(exeDir + "web/play.htm");
}

QUrl GetLocalPageUrl(const QString& exeDir, const QString& path) {
    return QUrl::fromEncoded(GetLocalPageUrl(exeDir).toEncoded() + QueryFor(exeDir, path));
}

QString HelpScript(const QString& word) {
    bool isNumber = false;
    // The parsed number is printed anew, so 007 gives Help(7), while other words become string
    // literals.
    const uint number = word.toUInt(&isNumber);
    return "Help(" + (isNumber ? QString::number(number) : ScriptLiteral(word)) + ")";
}

QUrl SitePageUrl(const QString& site, const QString& text) {
    if (site.isEmpty() || text.contains(':')) return {};
    const QUrl home(site);
    const QUrl page = QUrl(site + text).adjusted(QUrl::NormalizePathSegments);
    // Dot segments are resolved before the comparison: under a home path of /a/, the text ../b
    // becomes /b and is refused. The authority is compared too, because text appended to a bare
    // host name could change the host.
    const bool onSite = page.scheme() == home.scheme() && page.authority() == home.authority() &&
                        page.path().startsWith(home.path());
    return onSite ? page : QUrl();
}

QString ScriptLiteral(const QString& text) {
    QString literal = "\"";
    for (const QChar unit : text)
        literal += unit.isLetterOrNumber() ? QString(unit) : QString::asprintf("\\u%04x", unit.unicode());
    return literal + '"';
}
