/*
 * Declares the CDesktop that works through Qt and .desktop files; it holds no state, so each call
 * looks at the files afresh.
 */
#pragma once

#include "platform/Desktop.h"

/// Any desktop that follows freedesktop.org. Opening things needs a QGuiApplication.
class CXdgDesktop final : public CDesktop {
public:
    bool Open(std::string_view address) override;
    bool OpenWebLink(std::string_view address) override;
    bool OpenSoundSettings(SoundSettingsPage page) override;

    bool HasAutostart(std::string_view name) override;
    // Switching off uses only the entry's name.
    bool SetAutostart(const DesktopEntry& entry, bool enabled) override;

    std::optional<DesktopEntry> UrlHandler(std::string_view scheme) override;
    bool SetUrlHandler(std::string_view scheme, const DesktopEntry& entry) override;
};
