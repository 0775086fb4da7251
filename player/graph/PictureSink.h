#pragma once

#include <gst/gst.h>

class CVideoWindow;

/// A sink that hands each picture to the window when it is due, without copying it. The window must
/// outlive the sink's streaming. Null when GStreamer lacks the element.
GstElement* MakePictureSink(CVideoWindow& window);
