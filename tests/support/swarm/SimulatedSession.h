#pragma once

#include "p2p/session/P2PSessionDlg.h"
#include "tests/support/swarm/Internet.h"

/// The library's own session on a simulated machine, with a host that keeps what it is told.
class CSimulatedSession final : private CMessages {
public:
    CSimulatedSession(CSimulation& simulation, CSimulatedHost& host, CFileStore& files);

    CP2PSessionDlg* operator->() { return &m_session; }
    bool Heard(std::string_view status) const { return std::ranges::count(heard, status) > 0; }
    std::string Page(int page) const;

    /// Status texts and chat lines, and message boxes; all as UTF-8.
    std::vector<std::string> heard;
    std::vector<std::string> messages;
    int newDataCalls = 0;
    std::function<void()> onLoggedIn;

private:
    static void OnStatus(const char* text, void* user);
    void ShowAndWait(std::string_view text) override { messages.emplace_back(text); }
    void ShowAside(std::string_view text) override { messages.emplace_back(text); }

    CP2PSessionDlg m_session;
};
