/*
 * Builds an appsink whose callbacks wrap each picture's memory in a QImage and pass it to the
 * window on GStreamer's streaming thread. The mapped frame travels with the image and is released
 * with its last copy.
 */
#include "player/graph/PictureSink.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include "player/graph/VideoWindow.h"
#include "shared/Handle.h"

namespace {

using Sample = Handle<GstSample, gst_sample_unref>;

// Takes back the frame that ViewOf released to the image; it must be unmapped before it is
// deleted.
void ReleaseFrame(void* mapped) {
    const std::unique_ptr<GstVideoFrame> frame(static_cast<GstVideoFrame*>(mapped));
    gst_video_frame_unmap(frame.get());
}

/// The image keeps the sample's buffer for as long as it lives.
QImage ViewOf(const Sample& sample) {
    GstVideoInfo info;
    auto frame = std::make_unique<GstVideoFrame>();
    if (!sample || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample.get())) ||
        !gst_video_frame_map(frame.get(), &info, gst_sample_get_buffer(sample.get()), GST_MAP_READ))
        return {};
    const auto* pixels = static_cast<const uchar*>(frame->data[0]);
    const int stride = frame->info.stride[0];
    // The mapping holds its own reference to the buffer, so the sample itself may go as soon as
    // Present returns.
    return {pixels, info.width, info.height, stride, QImage::Format_RGB32, ReleaseFrame, frame.release()};
}

template <GstSample* (*Pull)(GstAppSink*)>
GstFlowReturn Present(GstAppSink* sink, gpointer window) {
    // A pull gives null once the sink stops or the stream ends; the window then gets an empty
    // image.
    static_cast<CVideoWindow*>(window)->Present(ViewOf(Sample(Pull(sink))));
    return GST_FLOW_OK;
}

}  // namespace

GstElement* MakePictureSink(CVideoWindow& window) {
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!sink) return nullptr;
    // BGRx is a single plane with the byte order of Format_RGB32 on little-endian machines, so no
    // conversion is needed.
    gst_util_set_object_arg(G_OBJECT(sink), "caps", "video/x-raw,format=BGRx");
    // The preroll callback delivers the picture shown while paused, such as the first one or that
    // after a seek.
    GstAppSinkCallbacks callbacks{.new_preroll = Present<gst_app_sink_pull_preroll>,
                                  .new_sample = Present<gst_app_sink_pull_sample>};
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, &window, nullptr);
    return sink;
}
