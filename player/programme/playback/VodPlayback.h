#pragma once

#include <mutex>

#include "player/ondemand/WebDownload.h"
#include "player/programme/playback/StreamSource.h"

/// Feeds a graph from the local web server on that port. The graph may seek anywhere, and waits
/// for what has not arrived. It must have stopped before this object ends.
class CVodPlayback {
public:
    CVodPlayback(GstElement* appsrc, std::uint16_t port, const QByteArray& path);

private:
    void WatchSeeksInTime();
    bool SeekToKeyFrame(GstEvent* event);
    void OnProgress();

    // On the graph's threads.
    void OnNeedData();
    void OnSeek(qint64 position);
    /// With the lock held.
    void Feed();

    StreamSource m_source;
    CWebDownload m_download;

    std::mutex m_lock;
    qint64 m_position = 0;
    bool m_bHungry = false;
    Bytes m_block;
};
