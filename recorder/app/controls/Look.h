#pragma once

// What makes the recorder's dialogs look alike.

#include <QPalette>

class QFrame;
class QLabel;
class QLayout;
class QWidget;

constexpr int kGroupSpacing = 12;

/// A light panel around controls that belong together.
QFrame* MakeCard(QLayout* contents);

/// Lays `group` out as a heading with a card below it.
void LayOutGroup(QWidget& group, QWidget* heading, QLayout* contents);

/// A grey text that is still easy to read.
QLabel* MakeHint(const QString& text);

void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);
