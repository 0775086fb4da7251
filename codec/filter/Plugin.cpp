// libgstkzs2.so: the decoder filter for any player that is built on GStreamer.
#include "codec/filter/Kzs2Element.h"

#define PACKAGE "Orvex"

static gboolean InitPlugin(GstPlugin* plugin) {
    return RegisterKzs2Element(plugin, std::filesystem::path(gst_plugin_get_filename(plugin)).parent_path());
}

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, kzs2, "Decodes the KZS2 video of Orvex recordings",
                  InitPlugin, "1.0", GST_LICENSE_UNKNOWN, PACKAGE, PACKAGE)
