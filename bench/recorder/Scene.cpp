// bench_scene NAME: fills the screen with a scripted lesson until it is ended.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <random>

#include "tests/support/recording/Lesson.h"

namespace {

constexpr int kMargin = 60, kTitleHeight = 120, kLineHeight = 28, kLineLength = 110;
constexpr QRect kFilm(480, 330, 640, 360);

// The number seeds the generator, so a line has the same text on every repaint and after it has
// scrolled. Words are added until the line has at least kLineLength characters; callers cut off
// the rest.
QString Line(int number) {
    static const QStringList words =
        QString(
            "the of a force mass energy light wave equals times squared because therefore each pupil shows "
            "that velocity angle 3.14 x y sum limit function proof example 力 质量 能量 因此 函数 证明 例题 "
            "速度")
            .split(' ');
    std::mt19937 random(number);
    QString line;
    while (line.size() < kLineLength) line += words[static_cast<int>(random() % words.size())] + ' ';
    return line;
}

// A full-screen page whose timers only change a few counters and ask for an update; paintEvent
// then draws the page from them. A name without a timer, such as "still", leaves the page as it
// is.
class CScene final : public QWidget {
public:
    explicit CScene(const QString& name) : QWidget(nullptr, Qt::BypassWindowManagerHint) {
        setGeometry(screen()->geometry());
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_font.setPixelSize(20);
        if (name == "typing") Every(100, &CScene::Type);
        if (name == "slides") Every(2000, &CScene::NextSlide);
        if (name == "scrolling") Every(200, &CScene::Scroll);
        if (name == "video") Every(40, &CScene::NextFilmFrame);
        if (name == "video") m_landscape = Photograph({0, 0, 4 * kFilm.width(), 2 * kFilm.height()});
        // Typing starts with ten full lines, 1,100 characters; in the other scenes INT_MAX puts no
        // limit on the text.
        m_typed = name == "typing" ? 10 * kLineLength : INT_MAX;
    }

private:
    void Every(int milliseconds, void (CScene::*step)()) {
        auto* timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, step);
        timer->start(milliseconds);
    }

    // A screen 1024 high has (1024 - 120 - 60) / 28 = 30 lines.
    int Lines() const { return (height() - kTitleHeight - kMargin) / kLineHeight; }
    QRect LineBox(int line) const {
        return {0, kTitleHeight + kMargin / 2 + line * kLineHeight, width(), kLineHeight};
    }

    void Type() {
        // With 30 lines the count goes from 3,299 to 0, where an empty new page begins.
        m_typed = (m_typed + 1) % (Lines() * kLineLength);
        if (m_typed == 0) return NextSlide();
        // Only around the caret, as an editor repaints.
        const int line = (m_typed - 1) / kLineLength;
        const int caret = kMargin + QFontMetrics(m_font).horizontalAdvance(
                                        Line(m_firstLine + line).left(m_typed - line * kLineLength));
        update(caret - 2 * kLineHeight, LineBox(line).top(), 3 * kLineHeight, kLineHeight);
    }

    void NextSlide() {
        // Skips a whole page of line numbers, so the new slide repeats no line number of the old
        // one.
        m_firstLine += Lines();
        ++m_slide;
        update();
    }

    void Scroll() {
        ++m_firstLine;
        update(LineBox(0).united(LineBox(Lines() - 1)));
    }

    void NextFilmFrame() {
        ++m_filmFrame;
        update(kFilm);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Everything is drawn each time, but Qt clips it to the area passed to update, so only
        // that part of the screen changes.
        painter.fillRect(rect(), Qt::white);
        PaintTitle(painter);
        painter.setFont(m_font);
        painter.setPen(Qt::black);
        for (int line = 0; line < Lines() && line * kLineLength < m_typed; ++line) {
            painter.drawText(
                LineBox(line).adjusted(kMargin, 0, 0, 0), Qt::AlignVCenter,
                Line(m_firstLine + line).left(std::min(m_typed - line * kLineLength, kLineLength)));
        }
        if (m_landscape.width > 0) PaintFilm(painter);
    }

    void PaintTitle(QPainter& painter) const {
        const QRect bar(0, 0, width(), kTitleHeight);
        painter.fillRect(bar, QColor(32, 96, 160));
        QFont large = m_font;
        large.setPixelSize(kTitleHeight * 2 / 5);
        painter.setFont(large);
        painter.setPen(Qt::white);
        painter.drawText(bar.adjusted(kMargin, 0, 0, 0), Qt::AlignVCenter,
                         QString("第 %1 课  Energy and motion").arg(m_slide));
    }

    /// A camera that pans to and fro over a landscape.
    void PaintFilm(QPainter& painter) const {
        // QImage uses these pixels without copying them, so m_landscape must outlive it.
        const QImage landscape(reinterpret_cast<const uchar*>(m_landscape.pixels.data()), m_landscape.width,
                               m_landscape.height, QImage::Format_RGB32);
        // Swings between room and 0: for a room of 360, way 0 gives 360, 360 gives 0 and 720 gives
        // 360 again. This range keeps the camera's rectangle within the landscape asked for: 1920
        // + 640 is its width of 2560.
        const auto toAndFro = [](int way, int room) { return std::abs(way % (2 * room) - room); };
        const QPoint camera(toAndFro(3 * m_filmFrame, 3 * kFilm.width()),
                            toAndFro(m_filmFrame, kFilm.height()));
        painter.drawImage(kFilm.topLeft(), landscape, QRect(camera, kFilm.size()));
    }

    QFont m_font;
    Picture m_landscape;
    int m_slide = 1;
    int m_firstLine = 0;
    int m_typed = 0;
    int m_filmFrame = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    CScene scene(QApplication::arguments().value(1));
    scene.show();
    return QApplication::exec();
}
