#pragma once

#include <QRect>
#include <functional>

class QWidget;

enum class SliderHit { Outside, Bar, Thumb };

enum class SliderAction {
    Drag,     ///< one step of a drag
    Release,  ///< the end of a drag, or a click on the bar
};

/// A slider without a window. Its owner lets it paint and passes the mouse on to it.
class CSliderBase {
public:
    using Notify = std::function<void(SliderAction action, int value)>;

    virtual ~CSliderBase() = default;

    virtual void OnMouseMove(QPoint point) = 0;
    virtual void OnLButtonUp(QPoint point) = 0;
    virtual void BeginDrag() = 0;

    void Init(QWidget& owner, Notify notify);
    void Show(bool visible);
    bool IsVisible() const { return m_bVisible; }
    bool IsDragging() const { return m_bDragging; }
    SliderHit HitTest(QPoint point) const;
    void Redraw();

protected:
    QRect m_rcBar;
    bool m_bDragging = false;
    Notify m_notify;

private:
    QWidget* m_pOwner = nullptr;
    bool m_bVisible = true;
};
