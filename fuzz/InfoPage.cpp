// A page from the network, on its way through the HTML scanner and the layout.
#include <QGuiApplication>

#include "recorder/app/info/HtmlLayout.h"
#include "recorder/app/info/InfoBarDlg.h"

namespace {

void StartFonts() {
    static int argumentCount = 0;
    if (qGuiApp) return;
    qputenv("QT_QPA_PLATFORM", "minimal");
    // Never deleted: Qt must not be shut down from a static destructor.
    new QGuiApplication(argumentCount, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StartFonts();
    if (const std::optional<QString> body = PageBody(AsText({data, size}))) {
        const std::vector<HtmlSegment> segments = CHtmlScanner::Scan(*body);
        CHtmlLayout::LayOut(segments, {.size = {300, 90}, .leftMargin = 4, .rightMargin = 4});
    }
    return 0;
}
