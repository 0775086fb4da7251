/*
 * Takes pictures through one waiting slot under a lock and shows them on the window's own thread.
 * ShowWaitingPicture empties the slot, compares the picture with the one before and requests a
 * repaint of the rows that differ. paintEvent scales the requested rows and keeps its scaler until
 * the picture's or the window's size changes.
 */
#include "player/graph/VideoWindow.h"

#include <QPaintEvent>
#include <QPainter>
#include <cstring>

namespace {

using Rows = CAreaScaler::Rows;

/// Most frames of a lesson differ from the one before in a few rows, or in none.
Rows ChangedRows(const QImage& before, const QImage& after) {
    const auto same = [&](int y) {
        return std::memcmp(before.constScanLine(y), after.constScanLine(y), after.width() * sizeof(QRgb)) ==
               0;
    };
    Rows rows{0, after.height()};
    // Must come before the comparison, which reads the same row and the same width from both
    // pictures.
    if (before.size() != after.size()) return rows;
    while (rows.first < rows.end && same(rows.first)) ++rows.first;
    while (rows.first < rows.end && same(rows.end - 1)) --rows.end;
    return rows;
}

/// The rows of a picture `to` high that touch these rows of one `from` high.
Rows Touched(Rows rows, int from, int to) {
    // The start rounds down and the end rounds up, so partly covered rows count: row 1 of 3, shown
    // 10 high, gives rows 3 to 7, end excluded.
    return {rows.first * to / from, std::min((rows.end * to + from - 1) / from, to)};
}

}  // namespace

CVideoWindow::CVideoWindow() {
    setFlags(Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
}

void CVideoWindow::Present(QImage picture) {
    const std::scoped_lock lock(m_lock);
    m_waiting = std::move(picture);
    // Each call queues one run. If two pictures arrive before the first run, that run takes the
    // newer one and the second finds the slot empty.
    QMetaObject::invokeMethod(this, &CVideoWindow::ShowWaitingPicture, Qt::QueuedConnection);
}

void CVideoWindow::ShowWaitingPicture() {
    QImage picture;
    {
        const std::scoped_lock lock(m_lock);
        picture.swap(m_waiting);
    }
    if (picture.isNull()) return;
    const QImage before = std::exchange(m_picture, picture);
    if (picture.size() != before.size()) emit PictureSizeChanged(picture.size());

    const Rows changed = ChangedRows(before, picture);
    if (changed.first == changed.end) return;
    const Rows rows = Touched(changed, picture.height(), height());
    update(QRect(0, rows.first, width(), rows.end - rows.first));
}

void CVideoWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QSize pixels = size() * devicePixelRatio();
    if (m_picture.isNull() || pixels.isEmpty()) return painter.fillRect(event->rect(), Qt::black);
    if (!m_scaler || !m_scaler->Scales(m_picture.size(), pixels)) m_scaler.emplace(m_picture.size(), pixels);

    // Goes from the window's units to device pixels: at a ratio of 1.5, rows 10 to 20 of 100
    // become 15 to 30 of 150, and the band is drawn at 15 / 1.5 = 10.
    const Rows rows =
        Touched({std::max(event->rect().top(), 0), event->rect().bottom() + 1}, height(), pixels.height());
    QImage band = m_scaler->Scale(m_picture, rows);
    band.setDevicePixelRatio(devicePixelRatio());
    painter.drawImage(QPointF(0, rows.first / devicePixelRatio()), band);
}
