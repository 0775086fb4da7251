/*
 * Watches each element that the playbin sets up and puts a probe on the sink pad of every video
 * decoder. When a caps event for WMV 7 or 8 comes by, the probe replaces it with one that names
 * the colour matrix, before the decoder sees it.
 */
#include "player/graph/WmvColours.h"

#include <gst/video/gstvideodecoder.h>

#include "shared/Handle.h"

namespace {

bool IsWmv7Or8(const GstCaps* caps) {
    const GstStructure* format = gst_caps_get_structure(caps, 0);
    int version = 0;
    // Without a version field the caps stay as they are.
    return gst_structure_has_name(format, "video/x-wmv") &&
           gst_structure_get_int(format, "wmvversion", &version) && version <= 2;
}

GstPadProbeReturn NameTheMatrix(GstPad* /*pad*/, GstPadProbeInfo* probe, gpointer /*data*/) {
    GstEvent* event = gst_pad_probe_info_get_event(probe);
    GstCaps* caps = nullptr;
    if (event->type == GST_EVENT_CAPS) gst_event_parse_caps(event, &caps);
    if (!caps || !IsWmv7Or8(caps)) return GST_PAD_PROBE_OK;

    // The parsed caps still belong to the event and may be shared, so the change goes into a copy.
    const Handle<GstCaps, gst_caps_unref> named(gst_caps_copy(caps));
    gst_caps_set_simple(named.get(), "colorimetry", G_TYPE_STRING, GST_VIDEO_COLORIMETRY_BT601, nullptr);
    probe->data = gst_event_new_caps(named.get());
    // The probe's data now holds the new event, so the old one's reference has to be dropped here.
    gst_event_unref(event);
    return GST_PAD_PROBE_OK;
}

void OnElementSetup(GstElement* /*playbin*/, GstElement* element, gpointer /*data*/) {
    if (!GST_IS_VIDEO_DECODER(element)) return;
    gst_pad_add_probe(GST_VIDEO_DECODER_SINK_PAD(element), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, NameTheMatrix,
                      nullptr, nullptr);
}

}  // namespace

void CorrectWmvColours(GstElement* playbin) {
    g_signal_connect(playbin, "element-setup", G_CALLBACK(OnElementSetup), nullptr);
}
