#include "platform/pulse/SoundSum.h"

#include <algorithm>

std::span<const std::int16_t> CSoundSum::Add(std::size_t input, std::span<const std::int16_t> samples) {
    m_waiting[input].insert(m_waiting[input].end(), samples.begin(), samples.end());
    const auto [least, most] = std::ranges::minmax_element(m_waiting, {}, &std::vector<std::int16_t>::size);
    // Giving up on the whole backlog at once makes one gap, where giving up bit by bit would crackle.
    m_sum.assign(most->size() - least->size() > m_patience ? most->size() : least->size(), 0);

    for (std::vector<std::int16_t>& waiting : m_waiting) {
        const std::size_t count = std::min(waiting.size(), m_sum.size());
        for (std::size_t i = 0; i < count; ++i) {
            m_sum[i] = static_cast<std::int16_t>(std::clamp(m_sum[i] + waiting[i], INT16_MIN, INT16_MAX));
        }
        waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(count));
    }
    return m_sum;
}
