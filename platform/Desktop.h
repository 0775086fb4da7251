#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

/// How the desktop starts one of our programs.
struct DesktopEntry {
    /// Shown to the user; it also names the entry's file.
    std::string name;
    std::filesystem::path program;
    std::string version;
    /// A picture file or the name of a theme icon; may be empty.
    std::string icon;

    bool operator==(const DesktopEntry&) const = default;
};

enum class SoundSettingsPage { Input, Recording };

/// The user's desktop environment. The UI thread alone uses it.
class CDesktop {
public:
    virtual ~CDesktop() = default;

    /// Shows a folder, a file or a page that the user or a setting has named.
    virtual bool Open(std::string_view address) = 0;
    /// For addresses that others wrote: opens http and https pages and refuses everything else.
    virtual bool OpenWebLink(std::string_view address) = 0;
    /// False when this desktop has no sound settings.
    virtual bool OpenSoundSettings(SoundSettingsPage page) = 0;

    /// Whether the program of this name starts when the user logs in.
    virtual bool HasAutostart(std::string_view name) = 0;
    [[nodiscard]] virtual bool SetAutostart(const DesktopEntry& entry, bool enabled) = 0;

    /// The entry that SetUrlHandler stored, if it is still the user's choice for the scheme.
    virtual std::optional<DesktopEntry> UrlHandler(std::string_view scheme) = 0;
    /// From now on links of this scheme start the program, with the address as its one argument.
    [[nodiscard]] virtual bool SetUrlHandler(std::string_view scheme, const DesktopEntry& entry) = 0;
};
