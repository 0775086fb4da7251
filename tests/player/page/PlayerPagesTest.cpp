// The pages in real browsers, with the test in the main window's place.
#include <gmock/gmock.h>

#include <QApplication>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>

#include "player/graph/VolumeMixer.h"
#include "player/page/PlayerPages.h"
#include "shared/Profile.h"
#include "tests/player/page/PageTest.h"
#include "tests/support/Desktop.h"
#include "tests/support/Files.h"
#include "tests/support/MockDesktop.h"

using testing::ElementsAre;

namespace {

// The port is fixed because the scripts and addresses below spell it out.
constexpr int kServerPort = 8080;

// Stands in for the main window: each signal of the pages becomes a line of text in m_log, so a
// test can check what was asked for, in which order, and that nothing else was.
class PlayerPages : public CPageTest {
protected:
    /// Every request to the server gets a page with this script.
    void Serve(const QByteArray& script) {
        ASSERT_TRUE(m_server.listen(QHostAddress::LocalHost, kServerPort));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this, script] {
            // Counted so that a test can also show that no request was made.
            ++m_connections;
            QTcpSocket* client = m_server.nextPendingConnection();
            QObject::connect(client, &QTcpSocket::readyRead, [client, script] {
                client->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<script>" + script +
                              "</script>");
                // The reply states no length, so closing the connection marks its end; Qt sends
                // what is still waiting first.
                client->disconnectFromHost();
            });
        });
    }

    CPlayerPages& MakePages(const QUrl& online) {
        CPlayerPages& pages = m_pages.emplace(
            &m_window, PageSettings{BIN_DIR "/Talvin/", "1.0.4.4", online, "http://makers.test/"}, m_mixer,
            m_desktop);
        // Connected before any page is loaded, so that no signal is missed.
        Log(pages, &CPlayerPages::LocalStartedFirst, "local start");
        Log(pages, &CPlayerPages::OnlineReadyFirst, "first ready");
        Log(pages, &CPlayerPages::TakeOverRequested, "take over");
        Log(pages, &CPlayerPages::AddressRequested, "address ");
        Log(pages, &CPlayerPages::RecordingRequested, "recording ");
        Log(pages, &CPlayerPages::FullScreenRequested, "full screen");
        Log(pages, &CPlayerPages::ScreenshotRequested, "screenshot");
        Log(pages, &CPlayerPages::FrameCountReported, "frames ");
        Log(pages, &CPlayerPages::TitleChanged, "title ");
        m_window.setGeometry(0, 0, 800, 400);
        // The local page takes the left half and the online page the right, so a click at x = 200
        // meets the first and one at x = 600 the second.
        pages.Browser(Page::Local).setGeometry(0, 0, 400, 400);
        pages.Browser(Page::Online).setGeometry(400, 0, 400, 400);
        m_window.show();
        return pages;
    }

    CPlayerPages& StartOnline(const QUrl& online) {
        CPlayerPages& pages = MakePages(online);
        pages.Browser(Page::Online).Navigate(online);
        return pages;
    }

    template <typename... Values>
    void Log(CPlayerPages& pages, void (CPlayerPages::*signal)(Values...), const QString& name) {
        QObject::connect(&pages, signal, [this, name](Values... values) {
            // Appends each value as text to the name; a signal without values logs the name alone.
            m_log.push_back((name + ... + QVariant(values).toString()).toStdString());
        });
    }

    bool WaitForEntry(const std::string& entry) {
        return RunUntil([&] { return std::ranges::count(m_log, entry) > 0; });
    }

    CTempDir m_folder;
    CProfile m_profile{m_folder / "Talvin.ini"};
    CVolumeMixer m_mixer{m_profile};
    // Strict, so a call that the test did not expect, such as opening another link, fails it.
    testing::StrictMock<CMockDesktop> m_desktop;
    QTcpServer m_server;
    int m_connections = 0;
    std::vector<std::string> m_log;
    // Has no frame, so that with the window at 0, 0 the positions in it are also those on the
    // screen.
    QWidget m_window{nullptr, Qt::FramelessWindowHint};
    // Declared last and so destroyed first, while the window, mixer and desktop it was given still
    // exist.
    std::optional<CPlayerPages> m_pages;
};

TEST_F(PlayerPages, OnlinePageFromTheNetworkGetsItsCodesAndNothingElse) {
    Serve(R"js(
        const call = external.CB_CustomFunction;
        call(`${Boolean(external.CB_PlayerVersion)} ${external.CB_PlayerVersion()}`, 1);
        call('', 3); call('', 3); call('mine', 3); call('hello', 2); call('', 4); call('', 9);
        call('help.htm', 8); call('file:x', 8);
        external.CB_Close(); call(7, 1); call('7', 5); call('', 7); call('', 0); call(7, 5);
        const addresses = ['/etc/passwd', 'file:///etc/passwd', 'http://127.0.0.1:8080/a.flv', ''];
        Promise.all(addresses.map(talvin.surface.open)).then((opened) => document.title = opened);
    )js");
    // Only "help.htm" may reach the desktop, joined to the site's address; "file:x" must not.
    EXPECT_CALL(m_desktop, OpenWebLink(std::string_view("http://makers.test/help.htm")));
    StartOnline(QUrl("http://127.0.0.1:8080/cast/Talvin.htm"));

    // The script sets the title after all four answers have come, so by then its earlier calls are
    // in the log.
    EXPECT_TRUE(WaitForEntry("title false,false,false,false"));
    EXPECT_THAT(m_log, ElementsAre("address true 1044", "first ready", "take over", "address \nhello",
                                   "full screen", "screenshot", "title false,false,false,false"));
}

TEST_F(PlayerPages, LinkToARecordingOpensItAndBrowserKeysAreSwallowed) {
    WriteFile(m_folder / "page.htm", AsBytes(R"html(<meta charset="utf-8"><script>
        onkeydown = (event) => {
            if (event.key === 'x') location = '课%20%231.AVI';
            else if (event.key !== 'Control') external.CB_CustomFunction(event.key, 1);
        };
        onclick = () => external.CB_CustomFunction('click', 1);
    </script>)html"));
    StartOnline(QUrl::fromLocalFile((m_folder / "page.htm").c_str()));
    // Clicks until the page reports one, which shows that it has loaded and takes input; keys sent
    // earlier could be lost.
    ASSERT_TRUE(RunUntil([this] {
        if (m_log.empty()) Click(600, 200);
        return !m_log.empty();
    }));

    // ctrl+b shows that ordinary keys do reach the page, while the four before it must not. x
    // comes last because it leads away from the page.
    for (const char* keys : {"F5", "ctrl+o", "ctrl+p", "ctrl+n", "ctrl+b", "x"}) PressKey(keys);
    const std::string opened = "recording " + (m_folder / "课 #1.AVI").string();
    EXPECT_TRUE(WaitForEntry(opened));
    // The loop may have clicked more than once, so the number of these entries is not fixed.
    std::erase(m_log, "address click");
    EXPECT_THAT(m_log, testing::UnorderedElementsAre("address b", opened));
}

TEST_F(PlayerPages, MenusAreChineseAndCannotReloadOrGoBackOrForward) {
    Serve("document.title = navigator.language;");
    CPlayerPages& pages = StartOnline(QUrl("http://127.0.0.1:8080/cast/Talvin.htm"));
    pages.NavigateLocal();
    ASSERT_TRUE(WaitForEntry("title zh-CN"));

    // A busy machine may show the menu late, and take a key before the menu has the keyboard.
    for (const int x : {200, 600}) {
        // Read only while the menu is open, since the pointer may not outlive it.
        QMenu* menu = nullptr;
        ASSERT_TRUE(RunUntil([&] {
            Click(x, 200, 3);
            const auto shown = [&] {
                menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return menu != nullptr;
            };
            return RunUntil(shown, 3s);
        }));
        std::vector<std::string> texts;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator()) texts.push_back(action->text().toStdString());
        EXPECT_THAT(texts, ElementsAre("保存页面", "查看页面源代码")) << x;
        // The menu must be gone before the next turn, or it would be taken for the other page's
        // menu.
        ASSERT_TRUE(RunUntil([] {
            PressKey("Escape");
            return RunUntil([] { return !QApplication::activePopupWidget(); }, 1s);
        }));
    }
}

TEST_F(PlayerPages, OnlinePageThatFailsIsHidden) {
    // Nothing listens on the port here, so loading the online page fails.
    CPlayerPages& pages = MakePages(QUrl("http://127.0.0.1:8080/"));
    pages.Start();
    EXPECT_TRUE(RunUntil([&] { return pages.Browser(Page::Online).isHidden(); }));
    EXPECT_TRUE(WaitForEntry("local start"));
}

TEST_F(PlayerPages, MovieKeepsItsStageAndCannotGetOut) {
    // The server runs only so that any request from the movie would be counted.
    Serve("");
    MakePages({}).NavigateLocal(HOSTILE_MOVIE);

    Picture shown;
    ASSERT_TRUE(RunUntil([&] {
        shown = Screenshot().Crop({0, 0, 400, 400});
        // Red ends the wait as well, so a wrong picture fails at the exact counts below and not by
        // running out of time.
        return shown.Count(0x00FF00) + shown.Count(0xFF0000) > 0;
    }));
    EXPECT_EQ(shown.Count(0x00FF00), 200 * 200);
    EXPECT_EQ(shown.Count(0x0000FF), 200 * 200);
    EXPECT_TRUE(WaitForEntry("frames 1"));
    // Checked once the frame count has arrived; any other request by the movie would have added an
    // entry.
    EXPECT_THAT(m_log, ElementsAre("frames 1"));
    EXPECT_EQ(m_connections, 0);
}

}  // namespace
