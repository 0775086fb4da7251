/*
 * Shows HTML with links that can be hovered over and clicked. The work runs in three stages, each
 * kept until its input changes: SetHtml scans into m_segments, LayOut turns these into m_runs for
 * the current size, and Render draws the runs into m_rendering, which paintEvent copies to the
 * screen. Both m_runs and m_hoveredLink point into m_segments, so new segments require a cleared
 * hover and a new layout.
 */
#include "recorder/app/info/HtmlStatic.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "platform/Desktop.h"
#include "recorder/app/info/HtmlColor.h"

namespace {

QString TargetOf(const HtmlSegment* link) {
    return link ? link->style.linkTarget.value_or("") : "";
}

/// Such a link names a command of the program that shows it. The recorder has none.
bool IsCommand(const QString& target) {
    return target.startsWith("app:") || target.startsWith("\"app:");
}

}  // namespace

CHtmlStatic::CHtmlStatic(CDesktop& desktop, QWidget* parent)
    : QWidget(parent),
      m_desktop(desktop),
      m_background(palette().color(QPalette::Base)),
      m_textColor(palette().color(QPalette::Text)) {
    // Without tracking, Qt reports mouse moves only while a button is held, and links would not
    // react to hovering.
    setMouseTracking(true);
}

void CHtmlStatic::SetHtml(const QString& html) {
    // Has to come first, as the hovered segment is about to be destroyed.
    Hover(nullptr);
    m_segments = CHtmlScanner::Scan(html);
    LayOut();
}

QColor CHtmlStatic::SetBkColorName(QStringView name) {
    return SetBkColor(CHtmlColor(name).GetColor());
}

QColor CHtmlStatic::SetTextColorName(QStringView name) {
    return SetTextColor(CHtmlColor(name).GetColor());
}

// Only stores the margins. They take effect at the next layout, so set them before SetHtml.
void CHtmlStatic::SetMargins(int left, int right) {
    m_leftMargin = left;
    m_rightMargin = right;
}

bool CHtmlStatic::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    ShowToolTip(static_cast<const QHelpEvent&>(*event));
    return true;
}

void CHtmlStatic::paintEvent(QPaintEvent*) {
    // An empty pixmap means that something has changed since the last paint. The ratio changes
    // when the window moves to a monitor with another scale.
    if (m_rendering.isNull() || m_rendering.devicePixelRatio() != devicePixelRatio()) Render();
    QPainter(this).drawPixmap(0, 0, m_rendering);
}

void CHtmlStatic::resizeEvent(QResizeEvent*) {
    LayOut();
}

void CHtmlStatic::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    OpenLink(TargetOf(LinkAt(event->pos())));
    Hover(nullptr);
}

void CHtmlStatic::mouseMoveEvent(QMouseEvent* event) {
    Hover(LinkAt(event->pos()));
}

void CHtmlStatic::leaveEvent(QEvent*) {
    Hover(nullptr);
}

void CHtmlStatic::LayOut() {
    m_runs = CHtmlLayout::LayOut(m_segments, {size(), m_leftMargin, m_rightMargin, font()});
    // Dropping the picture is enough: the next paint draws it anew, however many changes came
    // before it.
    m_rendering = {};
    update();
}

void CHtmlStatic::Render() {
    // Sized in device pixels: a widget of 100 by 50 at a ratio of 2 gets 200 by 100. Once the
    // ratio is set, drawing still uses the widget's coordinates.
    m_rendering = QPixmap(size() * devicePixelRatio());
    m_rendering.setDevicePixelRatio(devicePixelRatio());
    m_rendering.fill(m_background);
    QPainter painter(&m_rendering);
    for (const HtmlRun& run : m_runs) Draw(painter, run);
}

void CHtmlStatic::Draw(QPainter& painter, const HtmlRun& run) const {
    const HtmlStyle& style = run.segment->style;
    const QColor color = style.color.value_or(m_textColor);
    if (run.segment->kind == HtmlSegment::Kind::Rule) return painter.fillRect(run.box, color);

    // Compares segments, not runs, so a link that wraps lights up on all its lines.
    const bool hovered = run.segment == m_hoveredLink;
    QFont font = run.font;
    if (hovered) font.setUnderline(true);
    if (style.background) painter.fillRect(run.box, *style.background);
    painter.setFont(font);
    painter.setPen(hovered ? QColor(Qt::red) : color);
    // Text is drawn from its baseline, so a box at 10 with an ascent of 12 draws at 22. The font
    // must be set before its metrics are asked for.
    painter.drawText(run.box.x(), run.box.y() + painter.fontMetrics().ascent(), run.text);
}

const HtmlSegment* CHtmlStatic::LinkAt(QPoint point) const {
    for (const HtmlRun& run : m_runs)
        if (run.segment->style.linkTarget && run.box.contains(point)) return run.segment;
    return nullptr;
}

void CHtmlStatic::Hover(const HtmlSegment* link) {
    // Mouse moves within the same link end here and cause no new drawing.
    if (std::exchange(m_hoveredLink, link) == link) return;
    setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_rendering = {};
    update();
}

void CHtmlStatic::ShowToolTip(const QHelpEvent& event) {
    constexpr qsizetype kLongestTip = 256;
    const QString target = TargetOf(LinkAt(event.pos()));
    // Also hides a tip that is still showing from a link the mouse has left.
    if (!m_toolTips || target.isEmpty() || IsCommand(target)) return QToolTip::hideText();
    // A tool tip would act on any mark-up in the target, so it is escaped; and rich text in a tip wraps
    // at every slash unless told not to.
    QToolTip::showText(event.globalPos(),
                       "<p style='white-space:pre'>" + target.left(kLongestTip).toHtmlEscaped() + "</p>",
                       this);
}

void CHtmlStatic::OpenLink(const QString& target) {
    // The target is empty for a click beside the links, which opens nothing.
    if (!target.isEmpty() && !IsCommand(target)) m_desktop.OpenWebLink(target.toStdString());
}
