#pragma once

#include <cstdint>
#include <deque>

/// Which frames of a SWF recording still await their block of sound, and which frame a block goes into.
/// A player plays a block from the frame that holds it, and a frame holds one block at most. Frames are
/// numbered from 0; times are the video clock's. Not thread-safe: its owner locks.
class CSwfSoundFrames {
public:
    /// A frame that awaits its sound was shown at `shownAtMs`.
    void Shown(int frame, std::uint32_t shownAtMs);
    /// Frames that have waited so long by `nowMs` go without sound.
    void LetGoOfOld(std::uint32_t nowMs);
    /// Nothing was heard in the time of `frame`: it goes without sound, as do those before it.
    void Pass(int frame);

    bool IsEmpty() const { return m_awaiting.empty(); }
    /// A block for `frame` can no longer go into it, since it went without.
    bool IsLetGo(int frame) const { return frame < m_letGoBefore; }
    /// Where a block for `frame` goes: into that frame when it awaits its sound; else the earliest after
    /// it that does, or the latest before it. Those before the one chosen go without. Something must
    /// await sound.
    int Take(int frame);
    /// The earliest frame that may still get its sound, or `last` when none awaits it.
    int HeldFrom(int last) const { return m_awaiting.empty() ? last : m_awaiting.front().frame; }

private:
    void LetGoOfFirst();

    struct Awaiting {
        int frame = 0;
        std::uint32_t shownAtMs = 0;
    };
    /// The earliest first.
    std::deque<Awaiting> m_awaiting;
    int m_letGoBefore = 0;
};
