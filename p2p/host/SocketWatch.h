#pragma once

#include <QSocketNotifier>
#include <functional>

/// Calls a handler from the event loop whenever a descriptor is ready. The handler may destroy the
/// watch, and is not called again from an event loop that it runs itself.
class CSocketWatch final : public QSocketNotifier {
public:
    CSocketWatch(int descriptor, Type type, std::function<void()> handler)
        : QSocketNotifier(descriptor, type), m_handler(std::move(handler)) {}

private:
    bool event(QEvent* event) override;

    std::function<void()> m_handler;
    bool m_bHandling = false;
    bool m_bHeldBack = false;
};
