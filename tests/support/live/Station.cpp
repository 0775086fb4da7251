/*
 * Runs a programme server for a test, records lessons with a simulated recorder, and puts files on
 * air through broadcaster processes. The server must be listening before a broadcaster starts, so
 * the constructor waits for that.
 */
#include "tests/support/live/Station.h"

#include <gtest/gtest.h>

#include "tests/support/recording/Lesson.h"
#include "tests/support/recording/SimulatedRecorder.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

Command WithUploads(Command serverOptions, const std::filesystem::path& folder) {
    serverOptions.insert(serverOptions.end(), {"--uploads", folder});
    return serverOptions;
}

}  // namespace

CStation::CStation(Command serverOptions)
    : m_server("programme-server", WithUploads(std::move(serverOptions), UploadFolder())) {
    EXPECT_TRUE(m_server.WaitFor("listening"));
}

std::filesystem::path CStation::Record(const std::vector<std::uint32_t>& colours,
                                       std::chrono::seconds timeForEach, int framesPerSecond) const {
    CSimulatedRecorder recorder(kWidth, kHeight);
    const RecordingRequest request{
        .path = m_recordings / "lesson.flv", .formatIndex = kFlvH264, .fps = framesPerSecond};
    EXPECT_EQ(recorder.Start(request), StartResult::Started);
    for (int number = 0; const std::uint32_t colour : colours) {
        Picture slide = Slide(number++, kWidth, kHeight);
        // Covers the middle of the slide, 320 x 240 pixels from (160, 120), and leaves the slide's
        // own picture around it.
        slide.Fill({kWidth / 4, kHeight / 4, kWidth / 2, kHeight / 2}, colour);
        recorder.screen.Show(slide);
        recorder.Run(timeForEach);
    }
    recorder.session.Stop();
    return request.path;
}

CProgrammeTool& CStation::Broadcast(const std::string& how, const std::filesystem::path& file) {
    // The search starts after what the server had already said, or an earlier broadcaster's "on
    // air" would end the wait at once.
    const std::size_t heard = m_server.Output().size();
    // Channels are numbered from 1 in the order of the calls.
    const std::string number = std::to_string(m_broadcasters.size() + 1);
    m_broadcasters.emplace_back("broadcaster", Command{"--channel", number, how, file});
    EXPECT_TRUE(WaitUntil([&] { return m_server.Output().find("on air", heard) != std::string::npos; }));
    return m_broadcasters.back();
}
