#pragma once

#include <cstdint>

/// Decides which ticks write key frames: the first, then one every twenty seconds. Formats that count
/// their bytes wait, up to five minutes, while a key frame would outweigh what was written since the
/// last, and do not wait at all once that is very much.
class CKeyFrameRule {
public:
    explicit CKeyFrameRule(int fps = 1) : m_nFps(fps), m_nFramesSinceKey(kUsualSeconds * fps) {}

    /// For a tick that stands for `frames`; `wanted` when the output asks for a key frame.
    bool NextIsKey(int frames, bool wanted) {
        // A tick without a frame of its own still adds pictures to the file, so it counts as one.
        m_nFramesSinceKey += frames > 0 ? frames : 1;
        const bool worthIt = m_nBytesSinceKey == 0 || m_nBytesSinceKey > kWorthwhileBytes;
        const int seconds = worthIt ? kUsualSeconds : kLongestSeconds;
        if (!wanted && m_nBytesSinceKey <= kMostBytes && m_nFramesSinceKey < seconds * m_nFps) return false;
        m_nFramesSinceKey = 0;
        m_nBytesSinceKey = 0;
        return true;
    }

    void CountBytes(std::uint32_t bytes) { m_nBytesSinceKey += bytes; }

private:
    static constexpr int kUsualSeconds = 20;
    static constexpr int kLongestSeconds = 300;
    static constexpr std::uint32_t kWorthwhileBytes = 512'000;
    static constexpr std::uint32_t kMostBytes = 0x50'0000;

    int m_nFps;
    int m_nFramesSinceKey;
    std::uint32_t m_nBytesSinceKey = 0;
};
