/*
 * Starts GStreamer with the decoder element and reports separately, by loading the codec library
 * itself, why that library can't be used.
 */
#include "player/graph/MediaFramework.h"

#include <QCoreApplication>

#include "codec/filter/CodecLibrary.h"
#include "codec/filter/Kzs2Element.h"

namespace {

std::filesystem::path CodecFolder() {
    return (QCoreApplication::applicationDirPath() + "/codec").toStdString();
}

}  // namespace

bool StartMediaFramework() {
    // The result is kept for the life of the process, so a failed start isn't tried again.
    static const bool started =
        gst_init_check(nullptr, nullptr, nullptr) && RegisterKzs2Element(nullptr, CodecFolder());
    return started;
}

QString CodecLibraryProblem() {
    const CodecLibrary library = LoadCodecLibrary(CodecFolder());
    if (!library.found) return "codec\\KZS1.dll not found";
    return library.entry ? "" : "HOpen() not found";
}
