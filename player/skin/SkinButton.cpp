#include "player/skin/SkinButton.h"

#include <QMouseEvent>
#include <QPainter>

#include "player/skin/Skin.h"

namespace {

constexpr QColor kCaptionColour(31, 100, 178);
constexpr QColor kCheckedCaptionColour(31, 100, 200);

// The two presence captions leave room for an arrow on their right.
constexpr int kArrowWidth = 6;

}  // namespace

CSkinButton::CSkinButton(QWidget* parent) : QAbstractButton(parent), m_captionColour(kCaptionColour) {
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void CSkinButton::SetBitmaps(const CSkin& skin, const ButtonImages& images) {
    m_pSkin = &skin;
    m_images = images;
    resize(images.size);
}

void CSkinButton::SetTextColor(const QColor& colour) {
    m_captionColour = colour;
    update();
}

void CSkinButton::SetChecked(bool checked) {
    if (checked == isChecked()) return;
    setChecked(checked);
    SetTextColor(checked ? kCheckedCaptionColour : kCaptionColour);
}

// A click may open a menu or a dialog, behind which the button would never hear the mouse leave.
bool CSkinButton::event(QEvent* event) {
    const QEvent::Type type = event->type();
    const bool wasHover = m_bHover;
    if (type == QEvent::MouseMove) m_bHover = rect().contains(static_cast<QMouseEvent*>(event)->pos());
    if (type == QEvent::Leave || type == QEvent::MouseButtonRelease) m_bHover = false;
    if (m_bHover != wasHover) update();
    return QAbstractButton::event(event);
}

void CSkinButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (m_pSkin)
        m_pSkin->Draw(painter, {QPoint(), m_images.size}, {CurrentImage(), m_images.size});
    else if (isDown())
        DrawPressedFrame(painter);
    DrawCaption(painter);
}

QPoint CSkinButton::CurrentImage() const {
    if (isChecked() != isDown()) return m_images.pressed;
    return m_bHover && !isDown() ? m_images.hover : m_images.normal;
}

void CSkinButton::DrawPressedFrame(QPainter& painter) const {
    const QRect frame = rect();
    painter.setPen(Qt::black);
    painter.drawPolyline(QPolygon({frame.bottomLeft(), frame.topLeft(), frame.topRight()}));
    painter.setPen(Qt::white);
    painter.drawPolyline(QPolygon({frame.bottomLeft(), frame.bottomRight(), frame.topRight()}));
}

void CSkinButton::DrawCaption(QPainter& painter) const {
    const bool hasArrow = text() == "隐身" || text() == "在线";
    painter.setPen(m_captionColour);
    painter.drawText(rect().adjusted(0, 0, hasArrow ? -kArrowWidth : 0, 0),
                     Qt::AlignCenter | Qt::TextSingleLine, text());
}
