#include "player/skin/SkinFrame.h"

#include <QPainter>

#include "player/skin/Skin.h"

namespace {

constexpr int kLowestFramedHeight = 32;
constexpr int kStatusBoxHeight = 26;
constexpr int kStatusBoxFromRight = 240;
constexpr int kTitleLeft = 128;
constexpr int kTextMargin = 6;

constexpr QColor kBackdropColour(0x14, 0x14, 0x14);
constexpr QColor kTitleColour(0, 128, 0);
constexpr QColor kStatusBoxEdge(0xC0, 0xC0, 0xC0);
constexpr QColor kStatusBoxFill(0xC8, 0xE3, 0x62);

void DrawLine(QPainter& painter, const QRect& box, const QColor& colour, const QString& text) {
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text.simplified(), Qt::ElideRight, box.width()));
}

}  // namespace

void PaintFrame(QPainter& painter, const CSkin& skin, QSize window) {
    const int w = window.width();
    const int h = window.height();
    skin.Draw(painter, {0, 0, 180, 28}, {0, 0, 180, 28});
    skin.Draw(painter, {180, 0, w - 186, 28}, {180, 0, 16, 28});
    skin.Draw(painter, {w - 6, 0, 6, 28}, {534, 0, 6, 28});
    if (h < kLowestFramedHeight) return;

    skin.Draw(painter, {0, 28, 6, h - 100}, {0, 28, 6, 49});
    skin.Draw(painter, {w - 6, 28, 6, h - 100}, {534, 28, 6, 49});

    const int side = PanelLeft(window);
    skin.Draw(painter, {0, h - 72, 8, 72}, {0, 77, 8, 72});
    skin.Draw(painter, {8, h - 72, side - 8, 72}, {8, 77, 1, 72});
    skin.Draw(painter, {w - side - 4, h - 72, side - 4, 72}, {517, 77, 1, 72});
    skin.Draw(painter, {side, h - 72, kPanelWidth, 72}, {10, 77, kPanelWidth, 72});
    skin.Draw(painter, {w - 18, h - 72, 18, 72}, {522, 77, 18, 72});
}

void DrawVersionText(QPainter& painter, QSize window, const QString& title) {
    const QRect status = StatusBoxRect(window);
    const QRect label(kTitleLeft, status.top(), status.left() - kTextMargin - kTitleLeft, status.height());
    DrawLine(painter, label, kTitleColour, title);
}

QRect StatusBoxRect(QSize window) {
    return {window.width() - kStatusBoxFromRight + 4, 4, 160, kStatusBoxHeight - 5};
}

void DrawStatusBox(QPainter& painter, QSize window, const QString& status) {
    const QRect box = StatusBoxRect(window);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(kStatusBoxEdge);
    painter.setBrush(kStatusBoxFill);
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.restore();
    DrawLine(painter, box.adjusted(kTextMargin, 0, -kTextMargin, 0), Qt::black, status);
}

void PaintFullScreenBackdrop(QPainter& painter, QSize window) {
    PaintContentBackdrop(painter, {QPoint(), window});
    painter.setPen(Qt::white);
    painter.drawText(window.width() / 2 - 40, window.height() / 2 + painter.fontMetrics().ascent(), "Stream");
}

void PaintContentBackdrop(QPainter& painter, const QRect& content) {
    painter.fillRect(content, kBackdropColour);
}
