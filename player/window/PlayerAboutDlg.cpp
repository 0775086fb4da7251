#include "player/window/PlayerAboutDlg.h"

#include <QGridLayout>
#include <QPushButton>

#include "shared/widgets/LinkStatic.h"

CPlayerAboutDlg::CPlayerAboutDlg(QWidget* parent, CDesktop& desktop, const QString& makers,
                                 const QString& makersPage)
    : QDialog(parent) {
    constexpr int kIconSize = 40;
    constexpr int kTextColumnLetters = 32;
    setWindowTitle("关于 Wrenholt");

    auto* icon = new QLabel;
    icon->setPixmap(windowIcon().pixmap(kIconSize));
    auto* ok = new QPushButton("确定");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* name = new QLabel(makers);
    name->setTextFormat(Qt::PlainText);
    auto* link = new CLinkStatic(makersPage, desktop, makersPage.toStdString());
    link->SetLinkColor(CLinkStatic::kBlue);

    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(new QLabel("Wrenholt 1.44 版"), 0, 1);
    grid->addWidget(ok, 0, 2);
    grid->addWidget(name, 1, 1, 1, 2, Qt::AlignHCenter);
    grid->addWidget(link, 2, 1, 1, 2, Qt::AlignHCenter);
    grid->setColumnMinimumWidth(1, kTextColumnLetters * fontMetrics().horizontalAdvance('0'));
    grid->setSizeConstraint(QLayout::SetFixedSize);
}
