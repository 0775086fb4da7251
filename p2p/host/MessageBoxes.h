#pragma once

#include <QMessageBox>
#include <QPointer>

#include "p2p/env/Environment.h"

/// False in a host without windows, such as a broadcaster on a server.
bool CanShowWidgets();

/// Messages without a caption. In a host without windows they go to the error output.
class CMessageBoxes final : public CMessages {
public:
    CMessageBoxes() = default;
    CMessageBoxes(const CMessageBoxes&) = delete;
    CMessageBoxes& operator=(const CMessageBoxes&) = delete;
    ~CMessageBoxes() override { delete m_aside; }

    void ShowAndWait(std::string_view text) override;
    void ShowAside(std::string_view text) override;

private:
    /// Null once the user has closed it.
    QPointer<QMessageBox> m_aside;
    bool m_bAsidePrinted = false;
};
