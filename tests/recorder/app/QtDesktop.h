/*
 * Runs a QApplication inside a test without ever entering its main loop. Events are handled only
 * while RunUntil() or AsUser() turns them over, so a test has to wait through these.
 */
#pragma once

#include <gmock/gmock.h>

#include <QApplication>
#include <future>

#include "shared/Rect.h"
#include "shared/widgets/DevicePixels.h"
#include "tests/support/Desktop.h"

inline void PrintTo(const Rect& rect, std::ostream* out) {
    *out << rect.left << ',' << rect.top << " to " << rect.right << ',' << rect.bottom;
}

/// For windows that live in the test's own process and get real input on the test desktop.
class QtDesktop : public testing::Test {
protected:
    explicit QtDesktop(const char* scaleFactor = "1") : m_scaled(qputenv("QT_SCALE_FACTOR", scaleFactor)) {}

    [[nodiscard]] static bool RunUntil(const std::function<bool()>& condition) {
        return WaitUntil([&] {
            RunEvents();
            return condition();
        });
    }

    /// The windows keep answering while the user's hands are busy.
    static void AsUser(const std::function<void()>& action) {
        // The action runs on another thread and must not touch widgets; ClickOn() therefore works
        // out its point beforehand.
        const std::future<void> done = std::async(std::launch::async, action);
        while (done.wait_for(2ms) != std::future_status::ready) RunEvents();
        QGuiApplication::sync();
    }

    static void ClickOn(const QWidget& widget, QPoint point) {
        const Point at = ToDevicePixels(widget.mapToGlobal(point));
        AsUser([at] { Click(at.x, at.y); });
    }

private:
    static void RunEvents() {
        QCoreApplication::processEvents();
        // Without a running main loop, processEvents() leaves deleteLater() objects alive, so they
        // are deleted here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Declared before m_application, so that the scale is set when Qt starts.
    bool m_scaled;
    int m_argumentCount = 0;
    QApplication m_application{m_argumentCount, nullptr};
};
