/*
 * Opens addresses through Qt and keeps autostart and URL scheme registrations as .desktop files in
 * the user's own folders. The files it writes are named after the entry's name alone, so the same
 * name must be used to set, find and remove an entry. A scheme's handler takes two files: the
 * entry in the applications folder and a line in mimeapps.list that points to it.
 */
#include "platform/xdg/XdgDesktop.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/xdg/DesktopEntryFile.h"
#include "shared/Profile.h"
#include "shared/QtText.h"
#include "shared/Text.h"

namespace {

constexpr std::string_view kDefaultApplications = "Default Applications";

std::filesystem::path Folder(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location).toStdString();
}

std::string EntryFileName(std::string_view name) {
    return std::string(name) + ".desktop";
}

std::filesystem::path AutostartFile(std::string_view name) {
    return Folder(QStandardPaths::GenericConfigLocation) / "autostart" / EntryFileName(name);
}

CProfile Associations() {
    return CProfile(Folder(QStandardPaths::GenericConfigLocation) / "mimeapps.list");
}

// Schemes ignore case, so "Magnet" and "magnet" must give one key, x-scheme-handler/magnet.
std::string SchemeType(std::string_view scheme) {
    return "x-scheme-handler/" + ToLowerAscii(scheme);
}

}  // namespace

bool CXdgDesktop::Open(std::string_view address) {
    const QString text = ToQt(address);
    const QUrl url = address.starts_with('/') ? QUrl::fromLocalFile(text) : QUrl::fromUserInput(text);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool CXdgDesktop::OpenWebLink(std::string_view address) {
    const QUrl url(ToQt(address));
    const bool isWebPage = url.scheme() == "http" || url.scheme() == "https";
    return url.isValid() && isWebPage && !url.host().isEmpty() && QDesktopServices::openUrl(url);
}

bool CXdgDesktop::OpenSoundSettings(SoundSettingsPage page) {
    // No standard names the sound settings, so these are the common desktops' own.
    const QList<QStringList> commands = {
        {"pavucontrol", page == SoundSettingsPage::Input ? "--tab=4" : "--tab=2"},
        {"pavucontrol-qt"},
        {"cinnamon-settings", "sound"},
        {"mate-volume-control"},
        {"systemsettings", "kcm_pulseaudio"},
        {"gnome-control-center", "sound"},
    };
    // Tries the commands in order and stops at the first that is installed and starts; success
    // doesn't tell whether its window appeared.
    return std::ranges::any_of(commands, [](const QStringList& command) {
        const QString program = QStandardPaths::findExecutable(command.first());
        return !program.isEmpty() && QProcess::startDetached(program, command.mid(1));
    });
}

bool CXdgDesktop::HasAutostart(std::string_view name) {
    return ReadDesktopEntry(AutostartFile(name)).has_value();
}

bool CXdgDesktop::SetAutostart(const DesktopEntry& entry, bool enabled) {
    if (enabled) return WriteDesktopEntry(AutostartFile(entry.name), entry);
    std::error_code error;
    // Removing a file that isn't there sets no error, so switching off twice succeeds.
    std::filesystem::remove(AutostartFile(entry.name), error);
    return !error;
}

std::optional<DesktopEntry> CXdgDesktop::UrlHandler(std::string_view scheme) {
    const std::string choices = Associations().GetProfileString(kDefaultApplications, SchemeType(scheme));
    // The value may list several handlers in order of preference: "a.desktop;b.desktop;" gives
    // a.desktop, and a value without ';' is taken whole.
    return ReadDesktopEntry(Folder(QStandardPaths::ApplicationsLocation) /
                            choices.substr(0, choices.find(';')));
}

bool CXdgDesktop::SetUrlHandler(std::string_view scheme, const DesktopEntry& entry) {
    const std::string fileName = EntryFileName(entry.name);
    const std::string type = SchemeType(scheme);
    // The entry is written first, so a failed write leaves the scheme with its former handler.
    return WriteDesktopEntry(Folder(QStandardPaths::ApplicationsLocation) / fileName, entry, type) &&
           Associations().WriteProfileString(kDefaultApplications, type, fileName);
}
