#pragma once

#include <filesystem>

#include "shared/FrameView.h"

enum class JpegResult { Written, CannotOpen, OutOfMemory, Failed };

/// Writes a baseline JPEG: in colour, or in grey from a picture whose depth is 8.
[[nodiscard]] JpegResult SaveJpegFile(const std::filesystem::path& path, const FrameView& picture,
                                      int quality);
