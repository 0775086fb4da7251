/*
 * Runs a session on the simulated clock, timers and network, and turns the code page 936 text it
 * reports into UTF-8 for tests to compare.
 */
#include "tests/support/swarm/SimulatedSession.h"

#include "shared/CodePage.h"
#include "tests/support/programme/Frames.h"

CSimulatedSession::CSimulatedSession(CSimulation& simulation, CSimulatedHost& host, CFileStore& files)
    : m_session({simulation, simulation, host, files, *this}) {
    constexpr int kMaxPeers = 10;
    m_session.Init(kFrameHeaderBytes, ClassifyBroadcastFrame, kMaxPeers);
    // The callback gets `this` back as its user pointer, so the object has to stay where it is.
    m_session.SetStatusCallback(OnStatus, this);
}

void CSimulatedSession::OnStatus(const char* text, void* user) {
    auto& self = *static_cast<CSimulatedSession*>(user);
    if (!text) {
        // A null text is only counted and leaves no entry in `heard`.
        ++self.newDataCalls;
    } else if (self.heard.emplace_back(FromCodePage936(text)).starts_with("登陆成功") && self.onLoggedIn) {
        self.onLoggedIn();
    }
}

std::string CSimulatedSession::Page(int page) const {
    std::array<char, 1000> text{};
    m_session.GetConnectInfo(text.data(), text.size(), page);
    return FromCodePage936(text.data());
}
