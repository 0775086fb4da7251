#pragma once

#include <QTimer>
#include <chrono>

#include "recorder/app/info/HtmlStatic.h"
#include "shared/transfer/TransferSocket.h"

/// The strip under the main dialog. It fetches one page, shows itself if that has a body, and
/// deletes itself after a while. Without a usable page it stays hidden and reports nothing.
class CInfoBarDlg : public QWidget {
public:
    static constexpr int kVisibleHeight = 60;

    struct Delays {
        std::chrono::milliseconds beforeFetching{1000};
        std::chrono::milliseconds onShow{10'000};
    };

    /// `address` is "host[:port]/path".
    CInfoBarDlg(std::string address, CDesktop& desktop, const Delays& delays, QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnTransfer(TransferState state);
    void CloseUnlessInUse();

    CHtmlStatic m_text;
    CTransferSocket m_socket;
    QTimer m_closeTimer;
};

/// The text between a page's BODY tags. A page that is not UTF-8 is taken as code page 936.
std::optional<QString> PageBody(std::string_view page);
