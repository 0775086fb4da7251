#include "recorder/engine/OutputFactory.h"

#include "recorder/engine/output/avi/AviOutput.h"
#include "recorder/engine/output/swf/SwfCodecOutput.h"
#include "recorder/engine/output/swf/SwfPictureOutput.h"
#include "recorder/engine/output/wmv/WmvOutput.h"

std::unique_ptr<COutput> MakeOutput(const RecordingPlan& plan) {
    switch (plan.code) {
    case OutputFormatCode::Avi:
        break;
    case OutputFormatCode::Swf:
        if (plan.formatIndex == kSwfPictures) return std::make_unique<CSwfPictureOutput>();
        return std::make_unique<CSwfCodecOutput>();
    case OutputFormatCode::Wmv:
        return std::make_unique<CWmvOutput>(plan.formatIndex == kWmvVideo ? CWmvOutput::Codec::Video
                                                                          : CWmvOutput::Codec::Screen);
    default:
        break;
    }
    return std::make_unique<CAviOutput>();
}
