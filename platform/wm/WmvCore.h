#pragma once

#include <memory>

class CWmProfileManager;
class CWmSyncReader;
class CWmWriter;

// What a Windows Media module exports.
extern "C" {
[[gnu::visibility("default")]] void WMCreateProfileManager(std::unique_ptr<CWmProfileManager>& manager);
[[gnu::visibility("default")]] void WMCreateWriter(std::unique_ptr<CWmWriter>& writer);
[[gnu::visibility("default")]] void WMCreateSyncReader(std::unique_ptr<CWmSyncReader>& reader);
}

struct WmvCore {
    decltype(&WMCreateProfileManager) createProfileManager = nullptr;
    decltype(&WMCreateWriter) createWriter = nullptr;
    /// Null in a module that only writes.
    decltype(&WMCreateSyncReader) createSyncReader = nullptr;
};

/// Loads WMVCORE.so, for good, so that its large libraries burden only those who use the format. Null
/// when that fails; the next call tries again. One thread at a time may call.
const WmvCore* LoadWmvCore();
