#include "recorder/app/AboutDlg.h"

#include <QGridLayout>
#include <QPushButton>

#include "recorder/app/Makers.h"
#include "recorder/app/PlayerLauncher.h"
#include "recorder/app/controls/Look.h"
#include "recorder/res/Icons.h"
#include "shared/QtText.h"
#include "shared/widgets/LinkStatic.h"

namespace {

constexpr char g_strAboutText[] =
    "==================================================\r\n"
    "       《墨鹭影记》电脑屏幕+声音录制\r\n"
    "1、支持多种文件格式：AVI，SWF，FLV,WMV,jpeg。\r\n"
    "2、支持最大屏幕分辨率1600×1024×32位色\r\n"
    "3、支持操作系统:Win2k,winxp,win2003,win7等。\r\n";
constexpr int kIconSize = 48;

CLinkStatic* MakeLink(const std::string& text, const std::string& url, const Makers& makers,
                      CDesktop& desktop) {
    auto* link = new CLinkStatic(ToQt(text), desktop, makers.defaultPage);
    link->SetUrl(url);
    if (text.empty()) link->hide();
    return link;
}

}  // namespace

CAboutDlg::CAboutDlg(const Makers& makers, CDesktop& desktop, QWidget* owner) : QDialog(owner) {
    setWindowTitle("关于 Orvex");
    auto* description = new QVBoxLayout;
    description->addWidget(new QLabel(QString(g_strAboutText).trimmed()));
    CLinkStatic* recommendation = MakeLink(makers.recommendation, makers.homePage, makers, desktop);
    recommendation->SetLinkColor(CLinkStatic::kGreen);

    auto* rows = new QVBoxLayout(this);
    rows->setSizeConstraint(QLayout::SetFixedSize);
    rows->setSpacing(kGroupSpacing);
    rows->addLayout(MakeHeading(makers, desktop));
    rows->addWidget(MakeCard(description));
    rows->addWidget(recommendation, 0, Qt::AlignLeft);
}

QLayout* CAboutDlg::MakeHeading(const Makers& makers, CDesktop& desktop) {
    auto* icon = new QLabel;
    icon->setPixmap(LoadIcon(Icon::Orvex).pixmap(kIconSize));
    auto* version = new QLabel("墨鹭影记 5.18  " + ToQt(makers.contact));
    version->setTextFormat(Qt::PlainText);
    auto* help = new QPushButton("在线帮助");
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, &CAboutDlg::OnOnlineHelp);

    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(version);
    names->addWidget(MakeLink(makers.name, makers.productPage, makers, desktop), 0, Qt::AlignLeft);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addLayout(names, 1);
    row->addWidget(help);
    return row;
}

void CAboutDlg::OnOnlineHelp() {
    LaunchPlayer("1");
}
