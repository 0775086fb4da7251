#pragma once

#include <gst/app/gstappsrc.h>

#include "shared/Bytes.h"
#include "shared/Handle.h"

/// The element through which a stream's bytes enter the graph.
using StreamSource = Handle<GstAppSrc, gst_object_unref>;

inline StreamSource ShareStreamSource(GstElement* appsrc) {
    return StreamSource(GST_APP_SRC(gst_object_ref(appsrc)));
}

/// From any thread. False when the graph is seeking or has stopped.
inline bool PushBytes(const StreamSource& source, ByteView bytes) {
    return gst_app_src_push_buffer(source.get(), gst_buffer_new_memdup(bytes.data(), bytes.size())) ==
           GST_FLOW_OK;
}
