#pragma once

// The painted parts of the main window, for a window of any size.

#include <QRect>

class CSkin;
class QPainter;
class QString;

constexpr int kTitleStripHeight = 28;
/// The width of the control panel, which stays in the middle of the bottom strip.
constexpr int kPanelWidth = 512;

constexpr int PanelLeft(QSize window) {
    return (window.width() - kPanelWidth) / 2;
}

/// The title strip, the edges and the bottom strip.
void PaintFrame(QPainter& painter, const CSkin& skin, QSize window);

/// The title label: the version, a page's title or a file's name.
void DrawVersionText(QPainter& painter, QSize window, const QString& title);

QRect StatusBoxRect(QSize window);
void DrawStatusBox(QPainter& painter, QSize window, const QString& status);

/// What lies behind the views in full screen.
void PaintFullScreenBackdrop(QPainter& painter, QSize window);
void PaintContentBackdrop(QPainter& painter, const QRect& content);
