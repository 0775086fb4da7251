#pragma once

#include <QDialog>

#include "shared/transfer/TransferSocket.h"

class CRegionWnd;
class QBoxLayout;

/// The small bar of a screenshot. In the frame's corner it is the tool bar, which is accepted to
/// capture; afterwards another one shows the upload.
class CCaptureBarDlg : public QDialog {
public:
    explicit CCaptureBarDlg(QWidget* parent = nullptr);

    /// Shows the tool bar. The frame follows when the bar is dragged, and must outlive it.
    void Accompany(CRegionWnd& frame);
    /// Runs modally; true when the server has acknowledged the file.
    [[nodiscard]] bool Upload(const QString& host, std::uint16_t port, const QString& path);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    /// Takes the frame, if there is one, along.
    void MoveTo(QPointF pointer);
    void OnTransferState(TransferState state);
    void Fail(const QString& message);

    QBoxLayout* m_row;
    CRegionWnd* m_pFrame = nullptr;
    QPointF m_lastPointer;
    CTransferSocket m_socket;
};
