#pragma once

#include <QString>

/// The four texts of the video-information dialog.
struct VideoInfo {
    QString address;
    QString video;
    QString bitRate;
    QString audio;
};
