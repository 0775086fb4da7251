#pragma once

#include <QDialog>

class CDesktop;

class CPlayerAboutDlg : public QDialog {
public:
    CPlayerAboutDlg(QWidget* parent, CDesktop& desktop, const QString& makers, const QString& makersPage);
};
