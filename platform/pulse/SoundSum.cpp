#include "platform/pulse/SoundSum.h"

#include <algorithm>

CSoundSum::CSoundSum(std::size_t inputs, std::size_t patience) : m_inputs(inputs), m_patience(patience) {}

std::span<const std::int16_t> CSoundSum::Add(std::size_t input, std::span<const std::int16_t> samples,
                                             std::int64_t arrivedAt) {
    Input& adding = m_inputs[input];
    if (!adding.placed) samples = Place(adding, samples, arrivedAt);
    adding.waiting.insert(adding.waiting.end(), samples.begin(), samples.end());
    m_tied = true;
    m_tieAt = arrivedAt;
    m_tiePlace = m_summed + std::ssize(adding.waiting);

    const auto size = [](const Input& each) { return each.waiting.size(); };
    const std::size_t least = size(*std::ranges::min_element(m_inputs, {}, size));
    const std::size_t most = size(*std::ranges::max_element(m_inputs, {}, size));
    // Giving up on the whole backlog at once makes one gap, where giving up bit by bit would crackle.
    m_sum.assign(most - least > m_patience ? most : least, 0);

    for (Input& each : m_inputs) {
        const std::size_t count = std::min(each.waiting.size(), m_sum.size());
        for (std::size_t i = 0; i < count; ++i) {
            m_sum[i] =
                static_cast<std::int16_t>(std::clamp(m_sum[i] + each.waiting[i], INT16_MIN, INT16_MAX));
        }
        each.waiting.erase(each.waiting.begin(), each.waiting.begin() + static_cast<std::ptrdiff_t>(count));
    }
    m_summed += std::ssize(m_sum);
    return m_sum;
}

std::span<const std::int16_t> CSoundSum::Place(Input& input, std::span<const std::int16_t> samples,
                                               std::int64_t arrivedAt) {
    const std::int64_t heardAt = arrivedAt - std::ssize(samples);
    input.placed = true;
    const std::int64_t place = m_tied ? m_tiePlace + (heardAt - m_tieAt) : m_summed;
    // What this input has waiting, if anything, is the sound of the time just before.
    const std::int64_t next = m_summed + std::ssize(input.waiting);
    if (place >= next) {
        input.waiting.resize(input.waiting.size() + static_cast<std::size_t>(place - next), 0);
        return samples;
    }
    // Heard before the time line's end: that time has been handed on.
    return samples.subspan(std::min(static_cast<std::size_t>(next - place), samples.size()));
}
