#pragma once

#include <QString>

/// "mm:ss", or "hh:mm:ss" from one hour on.
inline QString FormatPlayTime(int seconds) {
    const int hours = seconds / 3600;
    const QString rest = QString::asprintf("%02d:%02d", seconds / 60 % 60, seconds % 60);
    return hours > 0 ? QString::asprintf("%02d:", hours) + rest : rest;
}
