#include "p2p/host/QtTimers.h"

#include <QTimer>

namespace {

class CQtTimer final : public CTimer {
public:
    explicit CQtTimer(std::function<void()> handler) {
        // The protocol's waits are counted in ticks, and a coarse timer may tick early.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.callOnTimeout(std::move(handler));
    }

    void Start(std::uint32_t periodMs) override { m_timer.start(static_cast<int>(periodMs)); }
    void Stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

}  // namespace

std::unique_ptr<CTimer> CQtTimers::CreateTimer(std::function<void()> handler) {
    return std::make_unique<CQtTimer>(std::move(handler));
}
