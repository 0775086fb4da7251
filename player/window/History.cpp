#include "player/window/History.h"

#include "shared/Profile.h"

namespace {

constexpr char kSection[] = "history";
constexpr int kMostEntries = 10;

std::string Key(qsizetype index) {
    return 'L' + std::to_string(index + 1);
}

}  // namespace

QStringList CHistory::Entries() const {
    QStringList entries;
    while (entries.size() < kMostEntries) {
        const std::string entry = m_profile.GetProfileString(kSection, Key(entries.size()));
        if (entry.empty()) break;
        entries.append(QString::fromStdString(entry));
    }
    return entries;
}

void CHistory::AddToHistory(const QString& entry) {
    QStringList entries = Entries();
    if (entries.contains(entry)) return;
    entries.prepend(entry);
    const qsizetype count = std::min<qsizetype>(entries.size(), kMostEntries);
    for (qsizetype i = 0; i < count; ++i)
        m_profile.WriteProfileString(kSection, Key(i), entries[i].toStdString());
    // What stood behind a gap must not join the list now that the gap is filled.
    m_profile.DeleteProfileKey(kSection, Key(count));
}
