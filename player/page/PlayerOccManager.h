#pragma once

#include <memory>

class CCustomControlSite;
class QTranslator;
class QWebEngineProfile;

/// What the player's browsers have in common: a profile that keeps nothing on disk, the script that
/// gives every page its window.external, and the Chinese texts of their menus. It must outlive the
/// sites that it makes.
class CPlayerOccManager {
public:
    /// Before the application object is made.
    static void PrepareEnvironment();

    explicit CPlayerOccManager(int versionNumber);
    ~CPlayerOccManager();

    std::unique_ptr<CCustomControlSite> CreateSite() const;

private:
    std::unique_ptr<QTranslator> m_texts;
    std::unique_ptr<QWebEngineProfile> m_profile;
};
