#include "player/programme/playback/LivePlayback.h"

namespace {

constexpr guint64 kMostQueuedBytes = 16 * 1024 * 1024;

// The client reads on during a pause, for the sake of the chat. What it then queues is never played,
// because the page joins the stream anew.
StreamSource LeakySource(GstElement* appsrc) {
    StreamSource source = ShareStreamSource(appsrc);
    gst_app_src_set_max_bytes(source.get(), kMostQueuedBytes);
    gst_app_src_set_leaky_type(source.get(), GST_APP_LEAKY_TYPE_UPSTREAM);
    return source;
}

}  // namespace

CLivePlayback::CLivePlayback(GstElement* appsrc, std::uint16_t port, const CClock& clock,
                             std::function<void(std::string_view)> onText)
    : m_source(LeakySource(appsrc)),
      m_client(
          port, clock,
          {.onStream = [this](ByteView flv) { PushBytes(m_source, flv); }, .onText = std::move(onText)}) {}
