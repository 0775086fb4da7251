/*
 * Feeds a web download to the graph through an appsrc, one block at a time. The source asks
 * through OnNeedData; if nothing has arrived at the position, m_bHungry notes the open request,
 * and OnProgress answers it when the download grows. A seek in time is caught on the source's pad
 * and becomes a seek in bytes to a key frame, while OnSeek sets the position for the next read.
 * m_lock guards the position and m_bHungry, which these calls share.
 */
#include "player/programme/playback/VodPlayback.h"

#include "player/programme/playback/FlvKeyFrames.h"

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

}  // namespace

CVodPlayback::CVodPlayback(GstElement* appsrc, std::uint16_t port, const QByteArray& path)
    : m_source(ShareStreamSource(appsrc)), m_download(port, path), m_block(kBlockBytes) {
    QObject::connect(&m_download, &CWebDownload::Progressed, [this] { OnProgress(); });
    // The source copies this struct, so it may be a local.
    GstAppSrcCallbacks callbacks{
        .need_data = [](GstAppSrc*, guint, gpointer self) { static_cast<CVodPlayback*>(self)->OnNeedData(); },
        .seek_data = [](GstAppSrc*, guint64 position, gpointer self) -> gboolean {
            static_cast<CVodPlayback*>(self)->OnSeek(static_cast<qint64>(position));
            return TRUE;
        },
    };
    gst_app_src_set_callbacks(m_source.get(), &callbacks, this, nullptr);
    gst_app_src_set_stream_type(m_source.get(), GST_APP_STREAM_TYPE_SEEKABLE);
    WatchSeeksInTime();
}

// In a stream, the FLV demultiplexer can seek only by an index, which recordings do not have. But it
// asks its source first.
void CVodPlayback::WatchSeeksInTime() {
    const auto onEvent = [](GstPad*, GstPadProbeInfo* info, gpointer self) {
        GstEvent* event = gst_pad_probe_info_get_event(info);
        if (!static_cast<CVodPlayback*>(self)->SeekToKeyFrame(event)) return GST_PAD_PROBE_OK;
        // A handled event goes no further, so its reference must be dropped here.
        gst_event_unref(event);
        return GST_PAD_PROBE_HANDLED;
    };
    gst_pad_add_probe(GST_BASE_SRC_PAD(m_source.get()), GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, onEvent, this,
                      nullptr);
}

bool CVodPlayback::SeekToKeyFrame(GstEvent* event) {
    if (GST_EVENT_TYPE(event) != GST_EVENT_SEEK) return false;
    GstFormat format{};
    gint64 time = 0;
    gst_event_parse_seek(event, nullptr, &format, nullptr, nullptr, &time, nullptr, nullptr);
    // GStreamer counts in nanoseconds and FLV in milliseconds: 5,000,000,000 becomes 5000.
    const auto position =
        format == GST_FORMAT_TIME ? FindKeyFrame(m_download, time / GST_MSECOND) : std::nullopt;
    // With no key frame to go to, the event continues on its usual way.
    if (!position) return false;

    GstEvent* seek = gst_event_new_seek(1, GST_FORMAT_BYTES, GST_SEEK_FLAG_FLUSH, GST_SEEK_TYPE_SET,
                                        *position, GST_SEEK_TYPE_NONE, -1);
    // By this number the demultiplexer knows the same seek when it comes again for the sound.
    gst_event_set_seqnum(seek, gst_event_get_seqnum(event));
    return gst_element_send_event(GST_ELEMENT(m_source.get()), seek);
}

void CVodPlayback::OnProgress() {
    gst_app_src_set_size(m_source.get(), m_download.Size());
    const std::scoped_lock lock(m_lock);
    // Feeds only when an earlier request is still open.
    if (m_bHungry) Feed();
}

void CVodPlayback::OnNeedData() {
    const std::scoped_lock lock(m_lock);
    Feed();
}

void CVodPlayback::OnSeek(qint64 position) {
    const std::scoped_lock lock(m_lock);
    m_position = position;
    // The source is about to drop what it holds, and asks again afterwards.
    m_bHungry = false;
}

// The caller must hold m_lock.
void CVodPlayback::Feed() {
    // A size of 0 does not count as the end, or the stream would be over before any data came.
    if (m_download.Size() > 0 && m_position >= m_download.Size()) {
        m_bHungry = false;
        gst_app_src_end_of_stream(m_source.get());
        return;
    }
    const std::size_t count = m_download.Read(m_position, m_block);
    m_bHungry = count == 0;
    // A refused block leaves the position alone, so the same bytes are read next time.
    if (count > 0 && PushBytes(m_source, ByteView(m_block).first(count)))
        m_position += static_cast<qint64>(count);
}
