#pragma once

#include "player/skin/SliderBase.h"

class CSkin;
class QPainter;

/// The seek bar and the volume bar.
class CSkinSlider : public CSliderBase {
public:
    /// Paints over the track, under the thumb.
    using TrackPainter = std::function<void(QPainter& painter, const QRect& groove)>;

    static constexpr QSize kThumbSize{12, 11};

    /// Both pictures have the thumb's size; the track's is stretched over the bar.
    void SetImages(const CSkin& skin, QPoint thumb, QPoint track);
    /// For the download map of an on-demand file; an empty function removes it.
    void SetTrackPainter(TrackPainter painter);

    void SetRange(int minimum, int maximum);
    int Maximum() const { return m_nMax; }
    void SetPos(int value);
    int Pos() const { return m_nValue; }
    int ThumbX() const { return m_nThumbX; }
    void OnSize(const QRect& bar);
    void Paint(QPainter& painter) const;

    /// On SliderHit::Thumb the owner may call BeginDrag.
    SliderHit OnLButtonDown(QPoint point) const;
    void BeginDrag() override;
    void OnMouseMove(QPoint point) override;
    void OnLButtonUp(QPoint point) override;

private:
    int Travel() const { return m_rcBar.width() - kThumbSize.width(); }
    void MoveThumbTo(int mouseX);
    void PaintTrack(QPainter& painter) const;
    void DrawThumb(QPainter& painter) const;

    int m_nMin = 0;
    int m_nMax = 0xFFFF;
    int m_nValue = 0;
    int m_nThumbX = 0;
    const CSkin* m_pSkin = nullptr;
    QPoint m_thumbImage;
    QPoint m_trackImage;
    TrackPainter m_trackPainter;
};
