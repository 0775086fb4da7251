#include "recorder/app/OutputName.h"

#include <ctime>

#include "recorder/engine/FormatList.h"
#include "recorder/engine/output/jpeg/JpegOutput.h"

namespace {

std::string TimeOfDay(std::time_t time) {
    std::tm local{};
    char text[32];
    return {text, std::strftime(text, sizeof text, "%m-%d-%H_%M_%S", localtime_r(&time, &local))};
}

bool IsTaken(const std::filesystem::path& path) {
    std::error_code ignored;
    if (OutputExtension(path.native()) != kFormatList[kJpegSequence].extension) return exists(path, ignored);
    return exists(CJpegOutput::PicturePath(path, 0), ignored);
}

}  // namespace

void COutputName::MakeOutputName(const std::filesystem::path& folder, std::string_view extension) {
    // Names repeat after a year, and when the clock is put back.
    std::time_t time = std::time(nullptr);
    do {
        m_path = (folder / TimeOfDay(time++)).replace_extension(extension);
    } while (IsTaken(m_path));
}

void COutputName::UpdateFileExtension(std::string_view extension) {
    m_path.replace_extension(extension);
}

void COutputName::AvoidEarlierRecording() {
    // The file dialog asks about the chosen name only, which is not among a sequence's pictures.
    std::error_code ignored;
    if (m_path == m_approved && exists(m_path, ignored)) return;
    if (IsTaken(m_path)) MakeOutputName(m_path.parent_path(), m_path.extension().native());
}
