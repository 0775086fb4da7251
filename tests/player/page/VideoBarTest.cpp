// The bar under a page's video, in a real browser, over a surface whose answers the test holds back as a
// busy player's are.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "player/page/PlayerOccManager.h"
#include "tests/player/page/PageTest.h"
#include "tests/support/Desktop.h"

namespace {

// A lesson of ten seconds, paused at its start. While `holding`, each answer to what the bar asks waits,
// and tells how things stood when it was asked: on a busy player the calls keep their order, but an
// answer may come after the user has sent the video elsewhere.
constexpr char kPage[] = R"(<!DOCTYPE html>
<html><head><link rel="stylesheet" href="style.css"><style>body { width: 520px; }</style></head>
<body>
<script>
  const lesson = { playing: false, position: 0, duration: 10 };
  const seeks = [];
  const waiting = [];
  let holding = false;
  window.talvin = {
    surface: {
      state() {
        const answer = { ...lesson };
        if (!holding) return Promise.resolve(answer);
        return new Promise((resolve) => waiting.push({ seeks: seeks.length, give: () => resolve(answer) }));
      },
      seek(seconds) {
        seeks.push(seconds);
        lesson.position = seconds;
        return Promise.resolve();
      },
    },
  };
  /** Lets the answers that were asked for before the latest seek arrive, and holds the rest. */
  function answerTheOldOnes() {
    for (const old of waiting.filter((answer) => answer.seeks < seeks.length)) old.give();
  }
</script>
<script src="video.js"></script>
<script>new VideoBar(document.body);</script>
</body></html>)";

class VideoBar : public CPageTest {
protected:
    void SetUp() override {
        m_view.setGeometry(0, 0, 540, 80);
        m_view.show();
        m_view.setHtml(kPage, QUrl::fromLocalFile(BIN_DIR "/Talvin/web/"));
        ASSERT_TRUE(RunUntil([&] { return Evaluate("document.querySelector('input')?.max") == "10"; }));
    }

    /// What the script comes to, as text; waits for it with the events going.
    std::string Evaluate(const QString& script) {
        std::optional<QVariant> result;
        m_view.page()->runJavaScript(script, [&result](const QVariant& value) { result = value; });
        while (!result) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return result->toString().toStdString();
    }

    /// Clicks the slider that far along it, with the real pointer.
    void ClickSlider(double share) {
        const QJsonObject box =
            QJsonDocument::fromJson(
                QByteArray::fromStdString(
                    Evaluate("JSON.stringify(document.querySelector('input').getBoundingClientRect())")))
                .object();
        const double left = box["left"].toDouble() + 1;
        const double along = left + (box["width"].toDouble() - 2) * share;
        const QPoint point = m_view.mapToGlobal(QPoint(
            static_cast<int>(along), static_cast<int>(box["top"].toDouble() + box["height"].toDouble() / 2)));
        Click(point.x(), point.y());
    }

    int Seeks() { return std::stoi(Evaluate("seeks.length")); }

    QWebEngineView m_view;
};

TEST_F(VideoBar, ClickAtTheStartSeeksThereWhileAnOldAnswerIsOnItsWay) {
    // An answer is asked for, and held, before the lesson is sent on.
    Evaluate("holding = true");
    ASSERT_TRUE(RunUntil([&] { return Evaluate("waiting.length") != "0"; }));
    ClickSlider(0.85);
    ASSERT_TRUE(RunUntil([&] { return Seeks() == 1; }));
    const double sent = std::stod(Evaluate("seeks[0]"));
    EXPECT_NEAR(sent, 8.5, 0.4);

    // Those answers say that the lesson is at its start, where it was when they were asked for; the bar stays
    // where it was sent.
    Evaluate("answerTheOldOnes()");
    EXPECT_EQ(Evaluate("document.querySelector('.bar span').textContent"), "00:08 / 00:10");
    EXPECT_EQ(std::stod(Evaluate("document.querySelector('input').valueAsNumber")), sent);

    ClickSlider(0);
    EXPECT_TRUE(RunUntil([&] { return Seeks() == 2; })) << "the click at the start sent nothing";
    EXPECT_EQ(Evaluate("seeks.at(-1)"), "0");
}

}  // namespace
