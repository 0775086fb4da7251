#pragma once

#include <QPixmap>

class QPainter;

/// The one sheet from which the main window, its buttons and its sliders copy their pictures.
/// Places on the sheet are in its own units, whatever the screen's pixel density.
class CSkin {
public:
    /// Our drawing, as sharp as a screen of that density can show it.
    static CSkin Load(qreal devicePixelRatio);

    explicit CSkin(QPixmap sheet) : m_bmpSkin(std::move(sheet)) {}

    /// Stretches when the two rectangles differ in size.
    void Draw(QPainter& painter, const QRect& destination, const QRect& source) const;

private:
    QPixmap m_bmpSkin;
};
