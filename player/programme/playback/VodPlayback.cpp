#include "player/programme/playback/VodPlayback.h"

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

}  // namespace

CVodPlayback::CVodPlayback(GstElement* appsrc, std::uint16_t port, const QByteArray& path)
    : m_source(ShareStreamSource(appsrc)), m_download(port, path), m_block(kBlockBytes) {
    QObject::connect(&m_download, &CVodDownload::Progressed, [this] { OnProgress(); });
    GstAppSrcCallbacks callbacks{
        .need_data = [](GstAppSrc*, guint, gpointer self) { static_cast<CVodPlayback*>(self)->OnNeedData(); },
        .seek_data = [](GstAppSrc*, guint64 position, gpointer self) -> gboolean {
            static_cast<CVodPlayback*>(self)->OnSeek(static_cast<qint64>(position));
            return TRUE;
        },
    };
    gst_app_src_set_callbacks(m_source.get(), &callbacks, this, nullptr);
    gst_app_src_set_stream_type(m_source.get(), GST_APP_STREAM_TYPE_SEEKABLE);
}

void CVodPlayback::OnProgress() {
    gst_app_src_set_size(m_source.get(), m_download.Size());
    const std::scoped_lock lock(m_lock);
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

void CVodPlayback::Feed() {
    if (m_download.Size() > 0 && m_position >= m_download.Size()) {
        m_bHungry = false;
        gst_app_src_end_of_stream(m_source.get());
        return;
    }
    const std::size_t count = m_download.Read(m_position, m_block);
    m_bHungry = count == 0;
    if (count > 0 && PushBytes(m_source, ByteView(m_block).first(count)))
        m_position += static_cast<qint64>(count);
}
