#include "platform/x11/Connection.h"

#include <poll.h>

#include <mutex>
#include <vector>

#include "platform/x11/X11Backend.h"

namespace {

/// Whether the server has closed its end, which a connection learns only at its next request.
bool HasHungUp(int descriptor) {
    pollfd socket{.fd = descriptor, .events = POLLRDHUP, .revents = 0};
    return poll(&socket, 1, 0) > 0 && (socket.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

/// A connection belongs to one thread, and Xlib hands a refusal to the thread that reads it in.
thread_local struct {
    Display* display = nullptr;
    unsigned long serial = 0;
} t_refused;

int NoteRefusal(Display* display, XErrorEvent* error) {
    t_refused = {display, error->serial};
    return 0;
}

}  // namespace

// A broken connection cannot be closed from another thread than the one that met the break, and the
// process ends soon after. Kept here, also while the program ends, its memory is not taken for a leak.
void Connection::KeepForGood(std::unique_ptr<State> state) {
    static std::mutex lock;
    static auto& broken = *new std::vector<std::unique_ptr<State>>;
    const std::scoped_lock locked(lock);
    broken.push_back(std::move(state));
}

Connection::Connection(std::unique_ptr<State> state) : m_state(std::move(state)) {}

Connection::~Connection() {
    if (!m_state) return;
    if (IsBroken()) {
        KeepForGood(std::move(m_state));
    } else {
        XCloseDisplay(m_state->display);
    }
}

bool Connection::IsBroken() const {
    return m_state && (m_state->broken || HasHungUp(ConnectionNumber(m_state->display)));
}

Connection OpenConnection() {
    XSetErrorHandler(NoteRefusal);
    XSetIOErrorHandler([](Display*) { return 0; });
    auto state = std::make_unique<Connection::State>();
    state->display = XOpenDisplay(nullptr);
    if (!state->display) return {};
    XSetIOErrorExitHandler(
        state->display, [](Display*, void* broken) { static_cast<std::atomic<bool>*>(broken)->store(true); },
        &state->broken);
    return Connection(std::move(state));
}

bool HasX11Display() {
    return static_cast<bool>(OpenConnection());
}

bool RefusedSince(Display* display, unsigned long serial) {
    return t_refused.display == display && t_refused.serial >= serial;
}
