#include "player/window/Installation.h"

#include "platform/Desktop.h"
#include "player/window/FileVersion.h"

namespace fs = std::filesystem;

namespace {

constexpr char kScheme[] = "kzmp";

// By renaming, since writing over a library would crash every program that has it loaded.
bool Replace(const fs::path& from, const fs::path& to) {
    const fs::path draft = to.string() + ".new";
    std::error_code error;
    if (fs::copy_file(from, draft, fs::copy_options::overwrite_existing, error)) fs::rename(draft, to, error);
    const bool replaced = !error;
    fs::remove(draft, error);
    return replaced;
}

}  // namespace

Registration RegisterUrlProtocol(CDesktop& desktop, const DesktopEntry& self) {
    if (const std::optional<DesktopEntry> known = desktop.UrlHandler(kScheme)) {
        const std::string version = GetFileVersionText(known->program.c_str()).toStdString();
        if (known->program == self.program || version == self.version) return Registration::Done;
        if (version > self.version) return Registration::NewerPlayerKept;
    }
    return desktop.SetUrlHandler(kScheme, self) ? Registration::Done : Registration::Failed;
}

bool InstallDecoder(const fs::path& codecFolder, const fs::path& userDataFolder) {
    const fs::path plugins = userDataFolder / "gstreamer-1.0" / "plugins";
    std::error_code error;
    fs::create_directories(plugins, error);
    const auto install = [&](const char* name) { return Replace(codecFolder / name, plugins / name); };
    return install("KZS1.so") && install("libgstkzs2.so");
}
