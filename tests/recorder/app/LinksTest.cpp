#include <QPointer>
#include <QTcpServer>

#include "platform/xdg/XdgDesktop.h"
#include "recorder/app/info/InfoBarDlg.h"
#include "shared/widgets/LinkStatic.h"
#include "tests/recorder/app/QtDesktop.h"
#include "tests/support/Files.h"

namespace {

/// A desktop whose browser only writes down what it is given.
class Links : public QtDesktop {
protected:
    Links() {
        const std::filesystem::path opener = m_folder / "xdg-open";
        // $0 is the script's own path, so the log lies beside it as xdg-open.log. Lines are
        // appended, so an address opened earlier would still be there to fail an exact comparison.
        WriteFile(opener, AsBytes("#!/bin/sh\necho \"$@\" >> \"$0.log\"\n"));
        permissions(opener, std::filesystem::perms::owner_all);
        // The folder comes first, so its script is found before the system's xdg-open.
        qputenv("PATH", m_folder.Path().c_str() + (':' + qgetenv("PATH")));
        m_window.resize(300, 200);
    }

    void ShowWindow() {
        m_window.show();
        ASSERT_TRUE(RunUntil([&] { return m_window.isActiveWindow(); }));
    }

    std::string Opened() {
        std::string log;
        // The newline is the last thing that echo writes, so a half-written address is not taken
        // for the whole.
        EXPECT_TRUE(
            RunUntil([&] { return (log = AsText(ReadFile(m_folder / "xdg-open.log"))).ends_with('\n'); }));
        return log;
    }

    /// A strip that has been served this body.
    QPointer<CInfoBarDlg> ShowStrip(const QByteArray& body, std::chrono::milliseconds onShow) {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        // listen() was given no port, so the system picked a free one, which the address has to
        // carry.
        QPointer strip = new CInfoBarDlg("127.0.0.1:" + std::to_string(server.serverPort()) + "/", m_desktop,
                                         {.beforeFetching = 0ms, .onShow = onShow}, &m_window);
        strip->resize(300, CInfoBarDlg::kVisibleHeight);
        EXPECT_TRUE(RunUntil([&] { return server.hasPendingConnections(); }));
        const QByteArray page = "<BODY >" + body;
        server.nextPendingConnection()->write(
            "HTTP/1.0 200 OK\r\nContent-Length:" + QByteArray::number(page.size()) + "\r\n\r\n" + page);
        EXPECT_TRUE(RunUntil([&] { return strip->isVisible(); }));
        return strip;
    }

    CTempDir m_folder;
    CXdgDesktop m_desktop;
    QWidget m_window;
};

TEST_F(Links, ALabelWithoutAUrlTakesTheDefaultPageWhenClicked) {
    CLinkStatic link("makers", m_desktop, "http://localhost/default", &m_window);
    ShowWindow();
    EXPECT_EQ(link.palette().windowText().color(), CLinkStatic::kGreen);
    ClickOn(link, link.rect().center());
    EXPECT_EQ(Opened(), "http://localhost/default\n");
    EXPECT_EQ(link.palette().windowText().color(), CLinkStatic::kBlue);
}

TEST_F(Links, TheStripOpensWebPagesAndNothingElse) {
    ShowWindow();
    const QPointer strip = ShowStrip(
        "<A HREF=file:///bin/sh>&nbsp;&nbsp;file</A><BR><A HREF=/bin/sh>&nbsp;&nbsp;path</A><BR>"
        "<A HREF=\"HTTP://localhost/A;b\">&nbsp;&nbsp;page</A>",
        1h);
    // One line of the strip's text to the next: with a font 15 pixels high the pitch is 21, and
    // the clicks land at y = 8, 29 and 50.
    const int pitch = strip->fontMetrics().height() + 6;
    for (int line = 0; line < 3; ++line) ClickOn(*strip, {10, 8 + line * pitch});
    // The file and path links are clicked first and leave no line. The web address arrives in
    // lower case, its semicolon intact.
    EXPECT_EQ(Opened(), "http://localhost/a;b\n");
}

TEST_F(Links, TheStripStaysUnderTheMouseWithTheLinkInRedAndThenGoes) {
    ShowWindow();
    ClickOn(m_window, {10, 10});
    // Only 10 ms on show, so it is the mouse that keeps the strip there; the tests with 1h rule
    // out its leaving midway.
    const QPointer strip = ShowStrip("<FONT SIZE=\"20\"><B><A HREF=x>Link</A>", 10ms);
    const Point link = ToDevicePixels(strip->mapToGlobal(QPoint(20, 20)));
    AsUser([link] { MoveMouse(link.x, link.y); });
    EXPECT_TRUE(RunUntil([] { return Screenshot().Count(0xFF0000) > 50; }));
    ASSERT_TRUE(strip);
    ClickOn(m_window, {10, 150});
    // The QPointer turns null when the strip is deleted, not merely hidden.
    EXPECT_TRUE(RunUntil([&] { return !strip; }));
}

TEST_F(Links, ALinksToolTipShowsItsWholeAddressOnOneLine) {
    const QString address = "http://localhost/lessons/2026/physics/week-12/optics.html?part=2&page=14";
    ShowWindow();
    const QPointer strip = ShowStrip("<A HREF=" + address.toUtf8() + ">Optics</A>", 1h);
    const Point link = ToDevicePixels(strip->mapToGlobal(QPoint(12, 8)));
    AsUser([link] { MoveMouse(link.x, link.y); });
    QWidget* tip = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        // Qt gives its tool tip window this object name.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "qtooltip_label" && window->isVisible()) tip = window;
        return tip != nullptr;
    }));
    const QFontMetrics metrics(tip->font());
    EXPECT_LT(tip->height(), 2 * metrics.lineSpacing());
    EXPECT_GT(tip->width(), metrics.horizontalAdvance(address));
    AsUser([] { KeepScreenshot("link-tool-tip"); });
}

}  // namespace
