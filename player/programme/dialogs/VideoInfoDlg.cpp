/*
 * Shows the texts of a VideoInfo in a form of read-only edits above a single button. The edits
 * take their texts when the dialog is built, so a later change to the info does not appear in it.
 */
#include "player/programme/dialogs/VideoInfoDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include "player/programme/VideoInfo.h"

namespace {

constexpr int kEditWidthInCharacters = 44;

// Unlike a label, a read-only edit lets the user select and copy the text, and scroll one that is
// too long.
QLineEdit* NewReadOnlyEdit(const QString& text) {
    auto* edit = new QLineEdit(text);
    edit->setReadOnly(true);
    edit->setMinimumWidth(kEditWidthInCharacters * edit->fontMetrics().horizontalAdvance('0'));
    return edit;
}

}  // namespace

CVideoInfoDlg::CVideoInfoDlg(QWidget* parent, const VideoInfo& info) : QDialog(parent) {
    setWindowTitle("属性");
    auto* buttons = new QDialogButtonBox;
    buttons->addButton("确定", QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* form = new QFormLayout(this);
    form->setSizeConstraint(QLayout::SetFixedSize);
    form->addRow("地址:", NewReadOnlyEdit(info.address));
    form->addRow("视频:", NewReadOnlyEdit(info.video));
    form->addRow("码流:", NewReadOnlyEdit(info.bitRate));
    form->addRow("音频:", NewReadOnlyEdit(info.audio));
    form->addRow(buttons);
}
