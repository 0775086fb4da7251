#pragma once

#include <QWidget>

class CProgressMapCtrl;

/// Paints the map as a bar: blue where the file has arrived, grey where it is missing.
void PaintProgressMap(const CProgressMapCtrl& map, QPainter& painter, const QRect& area);

/// The bar with a scale from 0 to 100. It follows the map, which must outlive it.
class CProgressMapWidget final : public QWidget {
public:
    explicit CProgressMapWidget(CProgressMapCtrl& map);
    ~CProgressMapWidget() override;

private:
    void paintEvent(QPaintEvent* event) override;
    void PaintScale(QPainter& painter) const;

    CProgressMapCtrl& m_map;
};
