#pragma once

#include <filesystem>

#include "codec/DriverProc.h"

struct CodecLibrary {
    bool found = false;
    DriverEntry entry = nullptr;  ///< null also when the library lacks the export
};

/// Loads KZS1.so from the folder, for the life of the process.
CodecLibrary LoadCodecLibrary(const std::filesystem::path& folder);
