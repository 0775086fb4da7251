#pragma once

#include <QPixmap>
#include <QWidget>

#include "recorder/app/info/HtmlLayout.h"

class CDesktop;
class QHelpEvent;

/// Shows lightly formatted text with links. The text may come from anyone.
class CHtmlStatic : public QWidget {
public:
    explicit CHtmlStatic(CDesktop& desktop, QWidget* parent = nullptr);

    void SetHtml(const QString& html);

    // These count from the next rendering on. The colour setters return the colour they replace.
    QColor SetBkColor(const QColor& color) { return std::exchange(m_background, color); }
    QColor SetBkColorName(QStringView name);
    QColor SetTextColor(const QColor& color) { return std::exchange(m_textColor, color); }
    QColor SetTextColorName(QStringView name);
    void SetMargins(int left, int right);
    void EnableToolTips(bool enabled) { m_toolTips = enabled; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void LayOut();
    void Render();
    void Draw(QPainter& painter, const HtmlRun& run) const;
    const HtmlSegment* LinkAt(QPoint point) const;
    void Hover(const HtmlSegment* link);
    void ShowToolTip(const QHelpEvent& event);
    void OpenLink(const QString& target);

    CDesktop& m_desktop;
    QColor m_background;
    QColor m_textColor;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    bool m_toolTips = false;

    std::vector<HtmlSegment> m_segments;
    std::vector<HtmlRun> m_runs;
    const HtmlSegment* m_hoveredLink = nullptr;
    /// Null when the next paint has to render anew.
    QPixmap m_rendering;
};
