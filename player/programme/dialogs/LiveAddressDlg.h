/*
 * Asks for the address or number of a live programme and offers the last address to edit or
 * replace.
 */
#pragma once

#include <QLineEdit>

#include "player/programme/dialogs/EntryDlg.h"

class CLiveAddressDlg : public CEntryDlg {
public:
    CLiveAddressDlg(QWidget* parent, const QString& lastAddress)
        : CEntryDlg(parent, "输入直播地址", "输入P2P直播节目地址或编号:", kLongestAddress) {
        m_edit->setText(lastAddress);
    }

private:
    static constexpr int kLongestAddress = 100;
};
