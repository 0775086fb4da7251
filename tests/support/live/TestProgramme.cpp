/*
 * Runs ffmpeg on a lavfi graph that generates picture and tone itself, so no input media is
 * needed; at ten pictures a second, `-g 10` puts the key frames a second apart.
 */
#include "tests/support/live/TestProgramme.h"

#include "tests/support/Process.h"

void MakeProgrammeFile(const std::filesystem::path& file, int seconds) {
    using std::to_string;
    const std::string sources = "testsrc2=r=10:s=" + to_string(kProgrammeWidth) + 'x' +
                                to_string(kProgrammeHeight) + "[out0];sine=" + to_string(kProgrammeHertz) +
                                "[out1]";
    // clang-format off
    Execute({"ffmpeg", "-nostdin", "-f", "lavfi", "-i", sources, "-t", to_string(seconds),
             "-c:v", "libx264", "-preset", "ultrafast", "-g", "10", "-c:a", "aac", file});
    // clang-format on
}
