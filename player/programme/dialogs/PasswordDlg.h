/*
 * Declares the entry dialog that asks for a live programme's password.
 */
#pragma once

#include "player/programme/dialogs/EntryDlg.h"

class CPasswordDlg : public CEntryDlg {
public:
    explicit CPasswordDlg(QWidget* parent, const QString& caption = "需要密码");
};
