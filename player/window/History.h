#pragma once

#include <QStringList>

class CProfile;

/// The files and programmes that were played last, newest first, kept in the profile.
class CHistory {
public:
    explicit CHistory(CProfile& profile) : m_profile(profile) {}

    QStringList Entries() const;
    /// An entry that is in the list already keeps its place.
    void AddToHistory(const QString& entry);

private:
    CProfile& m_profile;
};
