/*
 * Makes the output object for a plan. The plan's code picks the container, and its format index
 * only chooses between variants of that container, so an index that belongs to another container
 * is not an error.
 */
#include "recorder/engine/OutputFactory.h"

#include "recorder/engine/output/avi/AviOutput.h"
#include "recorder/engine/output/flv/FlvH264Output.h"
#include "recorder/engine/output/flv/FlvScreenOutput.h"
#include "recorder/engine/output/jpeg/JpegOutput.h"
#include "recorder/engine/output/mp4/Mp4Output.h"
#include "recorder/engine/output/raw/RawOutput.h"
#include "recorder/engine/output/swf/SwfCodecOutput.h"
#include "recorder/engine/output/swf/SwfPictureOutput.h"
#include "recorder/engine/output/wmv/WmvOutput.h"

std::unique_ptr<COutput> MakeOutput(const RecordingPlan& plan) {
    switch (plan.code) {
    case OutputFormatCode::Avi:
        return std::make_unique<CAviOutput>();
    case OutputFormatCode::Flv:
        // The plan sets up AAC sound for this same index, so both tests must change together. Any
        // other index, such as kAviOwnCodec, gives the screen variant.
        if (plan.formatIndex == kFlvH264) return std::make_unique<CFlvH264Output>();
        return std::make_unique<CFlvScreenOutput>();
    case OutputFormatCode::Swf:
        if (plan.formatIndex == kSwfPictures) return std::make_unique<CSwfPictureOutput>();
        return std::make_unique<CSwfCodecOutput>();
    case OutputFormatCode::Wmv:
        return std::make_unique<CWmvOutput>(plan.formatIndex == kWmvVideo ? CWmvOutput::Codec::Video
                                                                          : CWmvOutput::Codec::Screen);
    case OutputFormatCode::Jpeg:
        return std::make_unique<CJpegOutput>();
    case OutputFormatCode::Mp4:
        return std::make_unique<CMp4Output>();
    case OutputFormatCode::Raw:
        break;
    }
    // Raw, and a code outside the enumeration, end here, so the caller always gets an output.
    return std::make_unique<CRawOutput>();
}
