#pragma once

#include <optional>

#include "codec/DriverProc.h"
#include "shared/Bytes.h"

/// The size and compression of the first video stream, from the bytes at the start of an AVI file.
std::optional<BITMAPINFOHEADER> ReadAviVideoFormat(ByteView fileStart);
