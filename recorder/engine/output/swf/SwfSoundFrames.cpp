#include "recorder/engine/output/swf/SwfSoundFrames.h"

#include <algorithm>

void CSwfSoundFrames::Shown(int frame, std::uint32_t shownAtMs) {
    m_awaiting.push_back({frame, shownAtMs});
}

// A frame waits as long as the user interface, which brings its sound, may be held up: by the time that
// has passed since it was shown, not by the frames shown since. A machine that stood still shows many
// at once, and the sound that it kept comes just after.
void CSwfSoundFrames::LetGoOfOld(std::uint32_t nowMs) {
    constexpr std::int32_t kLongestWaitMs = 2000;
    while (!m_awaiting.empty() &&
           static_cast<std::int32_t>(nowMs - m_awaiting.front().shownAtMs) >= kLongestWaitMs)
        LetGoOfFirst();
}

void CSwfSoundFrames::Pass(int frame) {
    while (!m_awaiting.empty() && m_awaiting.front().frame <= frame) LetGoOfFirst();
}

int CSwfSoundFrames::Take(int frame) {
    while (m_awaiting.size() > 1 && m_awaiting.front().frame < frame) LetGoOfFirst();
    const int taken = m_awaiting.front().frame;
    m_awaiting.pop_front();
    return taken;
}

void CSwfSoundFrames::LetGoOfFirst() {
    m_letGoBefore = std::max(m_letGoBefore, m_awaiting.front().frame + 1);
    m_awaiting.pop_front();
}
