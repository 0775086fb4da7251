// The main function of tests that must not touch the machine's own network or desktop: the
// program starts itself again through LAUNCHER before any case runs.
#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    constexpr char kLaunched[] = "TEST_LAUNCHED";
    std::vector<char*> again(argv, argv + argc + 1);
    testing::InitGoogleMock(&argc, argv);
    if (std::getenv(kLaunched) || GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    char launcher[] = LAUNCHER;
    again.insert(again.begin(), launcher);
    setenv(kLaunched, "1", 1);
    // Every desktop has a new home, where GStreamer would spend seconds listing its plug-ins again.
    setenv("GST_REGISTRY", GSTREAMER_REGISTRY, 1);
    execv(launcher, again.data());
    std::perror(launcher);
    return EXIT_FAILURE;
}
