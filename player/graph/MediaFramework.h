#pragma once

#include <QString>

/// Starts GStreamer and gives it our decoder filter. Only the first call does the work.
[[nodiscard]] bool StartMediaFramework();

/// What to tell the user when the filter cannot use the codec library; empty when it can.
QString CodecLibraryProblem();
