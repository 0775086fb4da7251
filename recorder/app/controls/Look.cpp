/*
 * Builds the shared pieces of the dialogs: a framed card, a heading above such a card, and a faint
 * hint text.
 */
#include "recorder/app/controls/Look.h"

#include <QBoxLayout>
#include <QLabel>

QFrame* MakeCard(QLayout* contents) {
    auto* card = new QFrame;
    card->setObjectName("card");
    // The selector names this one object, so the border and background do not spread to the
    // widgets inside the card.
    card->setStyleSheet(
        "#card { background: palette(base); border: 1px solid palette(midlight); border-radius: 5px }");
    card->setLayout(contents);
    return card;
}

void LayOutGroup(QWidget& group, QWidget* heading, QLayout* contents) {
    // Labels and check boxes differ in height, and cards that stand side by side should line up.
    heading->setFixedHeight(heading->fontMetrics().height() * 3 / 2);
    auto* rows = new QVBoxLayout(&group);
    rows->setContentsMargins({});
    rows->setSpacing(kGroupSpacing / 3);
    rows->addWidget(heading, 0, Qt::AlignLeft);
    // The stretch of 1 gives the card all the spare height, while the heading keeps its fixed one.
    rows->addWidget(MakeCard(contents), 1);
}

QLabel* MakeHint(const QString& text) {
    constexpr float kOpacity = 0.6F;
    auto* hint = new QLabel(text);
    QColor grey = hint->palette().color(QPalette::WindowText);
    grey.setAlphaF(kOpacity);
    SetColor(hint, QPalette::WindowText, grey);
    return hint;
}

// Works on a copy of the palette, so the other roles keep their colours.
void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}
