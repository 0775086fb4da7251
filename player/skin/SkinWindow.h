#pragma once

#include <QWidget>

#include "player/skin/SkinControls.h"

/// The look and feel of the main window: a window without a caption that paints the skin, moves
/// and resizes itself, and shows a title and a status. What its commands do is up to a subclass.
class CSkinWindow : public QWidget {
    Q_OBJECT

public:
    explicit CSkinWindow(const CSkin& skin);

    SkinControls& Controls() { return m_controls; }

    /// Carries the command out once the caller has returned to the event loop.
    void PostCommand(Command command);

    void SetTitleText(const QString& title);
    void SetStatusText(const QString& status);
    void ShowPlayPosition(const QString& duration, int seconds);
    /// A hidden status box still keeps its text.
    void ShowStatusBox(bool visible);

    /// Shows or hides the seek bar, for which the content makes room.
    void SetSeekMode(bool on);
    /// The thumb of a locked seek bar cannot be dragged.
    void LockSeekBar(bool locked) { m_bSeekBarLocked = locked; }

    QRect GetContentRect() const;
    bool IsFullScreen() const { return m_bFullScreen; }
    /// Enters or leaves full screen.
    void OnFullScreen();
    void LeaveFullScreen();

signals:
    void SeekBarMoved(SliderAction action, int value);
    void VolumeBarMoved(SliderAction action, int value);
    void ContentRectChanged();
    void FullScreenLeft();
    void MenuRequested(QPoint onScreen);

protected:
    virtual void OnCommand(Command command) = 0;
    void OnMaximize();

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnSize();
    void FollowWindowState();
    /// True when the press belongs to one of the bars.
    bool PressBars(QPoint point);
    Qt::Edges SizingEdges(QPoint point) const;
    Qt::CursorShape CursorAt(QPoint point) const;

    const CSkin& m_skin;
    SkinControls m_controls;
    QString m_strTitle;
    QString m_strStatus;
    bool m_bShowStatusBox = true;
    bool m_bSeekBarLocked = false;
    bool m_bFullScreen = false;
    bool m_bPressedOnSkin = false;
};
