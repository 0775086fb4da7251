/*
 * Draws a combo box in which the text of each item has its own colour. The colour travels as the
 * item's user data: AddItem stores it, the delegate reads it for rows of the open list, and
 * paintEvent reads it for the closed box. Both end in DrawItemText, so the text is indented alike
 * in the two places.
 */
#include "recorder/app/controls/ColorComboBox.h"

#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kTextIndent = 4;
constexpr int kRowPadding = 3;
// A tint of the highlight colour, on which every item's own colour stays legible.
constexpr float kHighlightOpacity = 0.3F;

void DrawItemText(QPainter& painter, const QRect& area, const QString& text, const QColor& color) {
    painter.setPen(color);
    painter.drawText(area.adjusted(kTextIndent, 0, 0, 0), Qt::TextSingleLine | Qt::AlignVCenter, text);
}

class CItemPainter final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& item) const override {
        // DrawItem changes the pen, and the view goes on using the same painter for other rows.
        painter->save();
        DrawItem(*painter, option, item);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& item) const override {
        // A row hinted at 50 by 20 becomes 54 by 26: the indent is added on the left, the padding
        // above and below.
        return QStyledItemDelegate::sizeHint(option, item)
            .grownBy({kTextIndent, kRowPadding, 0, kRowPadding});
    }

private:
    static void DrawItem(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& item) {
        // The tint is translucent, so it needs the plain base colour beneath it.
        painter.fillRect(option.rect, option.palette.base());
        if (option.state & QStyle::State_Selected) {
            QColor tint = option.palette.highlight().color();
            tint.setAlphaF(kHighlightOpacity);
            painter.fillRect(option.rect, tint);
        }
        if (option.state & QStyle::State_HasFocus) {
            painter.setPen(QPen(option.palette.highlight(), 1, Qt::DotLine));
            // A one pixel pen draws the right and bottom edges just outside the rectangle, hence
            // one pixel less each way.
            painter.drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        DrawItemText(painter, option.rect, item.data().toString(), item.data(Qt::UserRole).value<QColor>());
    }
};

}  // namespace

CColorComboBox::CColorComboBox(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new CItemPainter(this));
}

void CColorComboBox::AddItem(const QString& text, const QColor& color) {
    // The colour becomes the item's Qt::UserRole data, the role that currentData() also reads by
    // default.
    addItem(text, color);
}

void CColorComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);

    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The complex control draws the frame and arrow but no text. A disabled box falls back to the
    // palette's text colour, so that it looks disabled.
    DrawItemText(painter, field, currentText(),
                 isEnabled() ? currentData().value<QColor>() : palette().text().color());
}
