#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <memory>

#include "shared/Handle.h"

/// A connection on which a request fails by its result instead of ending the program, whether the
/// server refuses it or has gone. Once it has broken it is not to be used again: Xlib then keeps it
/// locked for the thread that met the break, and a call from any other thread waits for ever.
class Connection {
public:
    Connection() = default;
    Connection(Connection&&) noexcept = default;
    Connection& operator=(Connection&&) = delete;
    ~Connection();

    Display* get() const { return m_state ? m_state->display : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

    /// Whether Xlib has met the break or the server has gone. It asks nothing of Xlib, and any thread
    /// may ask.
    [[nodiscard]] bool IsBroken() const;

private:
    struct State {
        Display* display = nullptr;
        /// Set on the thread that met the break, before Xlib returns to it.
        std::atomic<bool> broken = false;
    };
    friend Connection OpenConnection();

    /// Whether the server has refused a request on `display` that was made from this thread at or after
    /// `serial` (NextRequest() before it), once XSync() has brought its answer in.
    [[nodiscard]] bool RefusedSince(Display* display, unsigned long serial);
    explicit Connection(std::unique_ptr<State> state);
    static void KeepForGood(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

Connection OpenConnection();

/// Whether the server has refused a request on `display` that was made from this thread at or after
/// `serial` (NextRequest() before it), once XSync() has brought its answer in.
[[nodiscard]] bool RefusedSince(Display* display, unsigned long serial);

/// Hands over the events that have arrived, without waiting for more.
void ForEachEvent(Display* display, const auto& handle) {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
}
