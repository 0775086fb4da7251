#pragma once

#include <gst/gst.h>

/// WMV 7 and 8 cannot name their colour matrix and always use BT.601, but GStreamer guesses BT.709
/// for any large picture. This tells each such decoder that the playbin makes.
void CorrectWmvColours(GstElement* playbin);
