/*
 * Starts the player as a detached process, which keeps running after the recorder exits.
 */
#include "recorder/app/PlayerLauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

void LaunchPlayer(const QString& argument, const char* workingFolder) {
    const QDir folder(QCoreApplication::applicationDirPath());
    QProcess::startDetached(folder.filePath("Talvin/Talvin"), {argument}, folder.filePath(workingFolder));
}
