#pragma once

#include <gst/gst.h>

#include <filesystem>

/// Makes the element "kzs2dec" known to GStreamer: as part of `plugin`, or, when that is null, for
/// this process alone and in place of an installed one. It loads the codec library from `codecFolder`.
[[nodiscard]] bool RegisterKzs2Element(GstPlugin* plugin, const std::filesystem::path& codecFolder);
