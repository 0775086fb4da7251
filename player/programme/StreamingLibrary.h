#pragma once

#include <filesystem>
#include <optional>

#include "p2p/Quelm.h"

/// Quelm's exports.
struct StreamingLibrary {
    decltype(&::QLMLogin) QLMLogin;
    decltype(&::QLMStart) QLMStart;
    decltype(&::QLMStop) QLMStop;
    decltype(&::QLMReadData) QLMReadData;
    decltype(&::QLMGetStatues) QLMGetStatues;
    decltype(&::QLMendData) QLMendData;
    decltype(&::QLMGetConnectCount) QLMGetConnectCount;
    decltype(&::QLMGetConnectInfo) QLMGetConnectInfo;
    decltype(&::QLMFormat) QLMFormat;
    decltype(&::QLMInit) QLMInit;
    decltype(&::QLMState) QLMState;
    decltype(&::QLMSeekFile) QLMSeekFile;
    decltype(&::QLMShowFile) QLMShowFile;
};

/// Loads web/Quelm.so for the rest of the run. Nothing when it, or one of its exports, is missing.
std::optional<StreamingLibrary> BindStreamingLibrary(const std::filesystem::path& exeDir);
