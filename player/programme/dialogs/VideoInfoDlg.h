/*
 * Declares the dialog that shows a programme's video information.
 */
#pragma once

#include <QDialog>

struct VideoInfo;

class CVideoInfoDlg : public QDialog {
public:
    CVideoInfoDlg(QWidget* parent, const VideoInfo& info);
};
