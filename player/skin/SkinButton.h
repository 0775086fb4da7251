#pragma once

#include <QAbstractButton>

class CSkin;

/// Where a button's three pictures lie in the skin.
struct ButtonImages {
    QPoint normal;
    QPoint hover;
    QPoint pressed;
    QSize size;
};

/// A button drawn from the skin. A click is reported by clicked() and leaves the latch alone.
class CSkinButton : public QAbstractButton {
public:
    explicit CSkinButton(QWidget* parent = nullptr);

    void SetBitmaps(const CSkin& skin, const ButtonImages& images);
    void SetTextColor(const QColor& colour);
    void SetChecked(bool checked);
    bool GetChecked() const { return isChecked(); }

protected:
    void nextCheckState() override {}
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint CurrentImage() const;
    void DrawPressedFrame(QPainter& painter) const;
    void DrawCaption(QPainter& painter) const;

    const CSkin* m_pSkin = nullptr;
    ButtonImages m_images;
    QColor m_captionColour;
    bool m_bHover = false;
};
