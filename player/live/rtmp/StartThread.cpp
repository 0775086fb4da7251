#include "player/live/rtmp/StartThread.h"

#include <csignal>
#include <system_error>

namespace {

/// librtmp sends without MSG_NOSIGNAL, so a peer that has gone would otherwise end the program.
void BlockBrokenPipeSignal() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

}  // namespace

std::jthread StartThread(std::function<void()> body) {
    try {
        return std::jthread([body = std::move(body)] {
            BlockBrokenPipeSignal();
            body();
        });
    } catch (const std::system_error&) {
        return {};
    }
}
