/*
 * Declares a dialog built from the makers' values, which the main window runs modally.
 */
#pragma once

#include <QDialog>

class CDesktop;
struct Makers;

class CAboutDlg final : public QDialog {
public:
    CAboutDlg(const Makers& makers, CDesktop& desktop, QWidget* owner);

private:
    QLayout* MakeHeading(const Makers& makers, CDesktop& desktop);
    void OnOnlineHelp();
};
