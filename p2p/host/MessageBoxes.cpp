#include "p2p/host/MessageBoxes.h"

#include <QApplication>
#include <cstdio>
#include <utility>

#include "shared/QtText.h"

namespace {

void Print(std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

std::unique_ptr<QMessageBox> NewBox(std::string_view text) {
    return std::make_unique<QMessageBox>(QMessageBox::NoIcon, QString(), ToQt(text), QMessageBox::Ok);
}

}  // namespace

bool CanShowWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void CMessageBoxes::ShowAndWait(std::string_view text) {
    if (!CanShowWidgets()) return Print(text);
    NewBox(text)->exec();
}

void CMessageBoxes::ShowAside(std::string_view text) {
    if (!CanShowWidgets()) {
        if (!std::exchange(m_bAsidePrinted, true)) Print(text);
        return;
    }
    if (m_aside) return;
    m_aside = NewBox(text).release();
    m_aside->setAttribute(Qt::WA_DeleteOnClose);
    m_aside->setAttribute(Qt::WA_QuitOnClose, false);
    m_aside->setModal(false);
    m_aside->show();
}
