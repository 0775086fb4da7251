#pragma once

#include <QString>

#include "player/programme/VideoInfo.h"

/// What is open, be it a local file or a programme.
struct NowPlaying {
    QString m_strCurrent;  ///< a path or an address; empty when nothing is open
    bool m_bPlaying = false;
    VideoInfo m_info;
};
