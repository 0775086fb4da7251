#pragma once

#include <QComboBox>

/// A drop-down list whose items each keep a text colour of their own, even while highlighted.
class CColorComboBox : public QComboBox {
public:
    explicit CColorComboBox(QWidget* parent = nullptr);

    void AddItem(const QString& text, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
};
