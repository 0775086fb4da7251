#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

#include "player/page/PlayerOccManager.h"
#include "tests/support/Process.h"

/// A suite of tests of the player's pages: one application for the whole suite, made in the environment
/// that the player's web engine wants.
class CPageTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static const char* argv[] = {"test", nullptr};
        CPlayerOccManager::PrepareEnvironment();
        s_app = std::make_unique<QApplication>(argc, const_cast<char**>(argv));
    }

    static void TearDownTestSuite() { s_app.reset(); }

    /// Waits for `condition` with the events going.
    static bool RunUntil(const std::function<bool()>& condition,
                         std::chrono::milliseconds limit = kPatience) {
        return WaitUntil(
            [&] {
                QEventLoop loop;
                QTimer::singleShot(std::chrono::milliseconds(50), &loop, &QEventLoop::quit);
                loop.exec();
                return condition();
            },
            limit);
    }

private:
    static inline std::unique_ptr<QApplication> s_app;
};
