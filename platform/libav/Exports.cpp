#include "platform/libav/LibavProfileManager.h"
#include "platform/libav/LibavSyncReader.h"
#include "platform/libav/LibavWriter.h"
#include "platform/wm/WmvCore.h"

void WMCreateProfileManager(std::unique_ptr<CWmProfileManager>& manager) {
    manager = std::make_unique<CLibavProfileManager>();
}

void WMCreateWriter(std::unique_ptr<CWmWriter>& writer) {
    av_log_set_level(AV_LOG_QUIET);
    writer = std::make_unique<CLibavWriter>();
}

void WMCreateSyncReader(std::unique_ptr<CWmSyncReader>& reader) {
    av_log_set_level(AV_LOG_QUIET);
    reader = std::make_unique<CLibavSyncReader>();
}
