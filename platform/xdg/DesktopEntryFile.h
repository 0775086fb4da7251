#pragma once

// The .desktop files of freedesktop.org.

#include "platform/Desktop.h"

/// With a `mimeType`, the entry is a hidden handler that takes an address as its argument.
[[nodiscard]] bool WriteDesktopEntry(const std::filesystem::path& file, const DesktopEntry& entry,
                                     std::string_view mimeType = {});

/// Nothing when the file is missing, switched off or not written by WriteDesktopEntry.
std::optional<DesktopEntry> ReadDesktopEntry(const std::filesystem::path& file);
