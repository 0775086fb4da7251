#include "p2p/session/StatusReporter.h"

#include "shared/CodePage.h"

void CStatusReporter::SetCallback(SessionStatusCallback callback, void* user) {
    m_pfnStatus = callback;
    m_pStatusUser = user;
}

void CStatusReporter::SetStatus(std::string_view status, std::string_view detail) {
    // The callback gets a copy, because what it calls may change the status under it.
    const std::string text = ToCodePage936(status).append(detail);
    m_strStatus = text;
    PassLine(text);
}

void CStatusReporter::Call(const char* text) const {
    if (m_pfnStatus) m_pfnStatus(text, m_pStatusUser);
}
