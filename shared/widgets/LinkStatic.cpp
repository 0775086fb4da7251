#include "shared/widgets/LinkStatic.h"

#include <QMouseEvent>

#include "platform/Desktop.h"

CLinkStatic::CLinkStatic(const QString& text, CDesktop& desktop, std::string defaultPage, QWidget* parent)
    : QLabel(text, parent), m_desktop(desktop), m_defaultPage(std::move(defaultPage)) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    UpdateColor();
}

void CLinkStatic::SetUrl(std::string url) {
    m_url = std::move(url);
    UpdateColor();
}

void CLinkStatic::SetLinkColor(const QColor& color) {
    m_linkColor = color;
    UpdateColor();
}

void CLinkStatic::mousePressEvent(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton);
}

void CLinkStatic::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->pos())) return;
    if (m_url.empty()) SetUrl(m_defaultPage);
    m_desktop.Open(m_url);
}

void CLinkStatic::UpdateColor() {
    constexpr std::size_t kShortestUrl = 3;
    const QColor automatic = m_url.size() >= kShortestUrl ? kBlue : kGreen;
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, m_linkColor.isValid() ? m_linkColor : automatic);
    setPalette(colors);
}
