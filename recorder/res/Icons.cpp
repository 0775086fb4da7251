#include "recorder/res/Icons.h"

#include <QGuiApplication>

namespace {

const char* FileName(Icon icon) {
    switch (icon) {
    case Icon::Orvex:
        return "orvex";
    case Icon::Recording:
        return "recording";
    case Icon::Start:
        return "start";
    case Icon::Pause:
        return "pause";
    case Icon::Stop:
        return "stop";
    case Icon::Settings:
        return "settings";
    case Icon::Pen:
        return "pen";
    case Icon::About:
        return "about";
    case Icon::Folder:
        return "folder";
    case Icon::Play:
        return "play";
    case Icon::Close:
        return "close";
    }
    return "";
}

}  // namespace

// Outside the namespace, where the macro must stand. It keeps the linker from dropping the drawings.
static QIcon LoadDrawing(const char* name) {
    Q_INIT_RESOURCE(Orvex);
    return QIcon(QString(":/orvex/icons/%1.svg").arg(name));
}

QIcon LoadIcon(Icon icon) {
    return LoadDrawing(FileName(icon));
}

QCursor LoadPenCursor() {
    constexpr int kSize = 24;
    constexpr QPoint kTip(1, 23);
    // X11 takes a cursor's picture and hot spot in device pixels, whatever the scale factor.
    const qreal scale = qApp->devicePixelRatio();
    const QPoint tip = kTip * scale;
    return QCursor(LoadDrawing("pen-cursor").pixmap(QSize(kSize, kSize), scale), tip.x(), tip.y());
}
