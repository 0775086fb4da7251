// page_viewer PAGE WIDTH HEIGHT: shows a page in the top-left corner of the screen, with what Ruffle needs.

#include <QApplication>
#include <QLoggingCategory>
#include <QWebEngineSettings>
#include <QWebEngineView>

int main(int argc, char** argv) {
    if (argc != 4) return EXIT_FAILURE;
    // The test desktop has no graphics card, and its user may be root.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--ignore-gpu-blocklist");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
    const QApplication application(argc, argv);

    QWebEngineView view;
    view.setWindowFlag(Qt::BypassWindowManagerHint);
    view.settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    view.setGeometry(0, 0, QString(argv[2]).toInt(), QString(argv[3]).toInt());
    view.load(QUrl(argv[1]));
    view.show();
    return QApplication::exec();
}
