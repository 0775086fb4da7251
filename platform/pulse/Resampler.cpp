#include "platform/pulse/Resampler.h"

#include <algorithm>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

void FreeResampler(SwrContext* context) {
    swr_free(&context);
}

CResampler::CResampler(int channels, int fromRate, int toRate)
    : m_same(channels == 1 && fromRate == toRate),
      m_channels(static_cast<std::size_t>(std::max(channels, 1))) {
    if (m_same) return;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    // Only the count matters: the matrix below treats every channel alike, whatever its place.
    AVChannelLayout device{};
    av_channel_layout_default(&device, static_cast<int>(m_channels));
    SwrContext* context = nullptr;
    const int made = swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_S16, toRate, &device,
                                         AV_SAMPLE_FMT_S16, fromRate, 0, nullptr);
    av_channel_layout_uninit(&device);
    if (made < 0) return;
    m_context.reset(context);
    // The library's own down-mix would weigh the channels by where they stand, adding up to more than
    // one; the mean never adds gain.
    const std::vector<double> mean(m_channels, 1.0 / static_cast<double>(m_channels));
    if ((m_channels > 1 && swr_set_matrix(context, mean.data(), static_cast<int>(m_channels)) < 0) ||
        swr_init(context) < 0)
        m_context.reset();
}

std::span<const std::int16_t> CResampler::Convert(std::span<const std::int16_t> samples) {
    if (m_same) return samples;
    if (!m_context) return {};
    const int frames = static_cast<int>(samples.size() / m_channels);
    m_out.resize(static_cast<std::size_t>(std::max(swr_get_out_samples(m_context.get(), frames), 0)));
    const auto* in = reinterpret_cast<const std::uint8_t*>(samples.data());
    auto* out = reinterpret_cast<std::uint8_t*>(m_out.data());
    const int made = swr_convert(m_context.get(), &out, static_cast<int>(m_out.size()), &in, frames);
    return std::span<const std::int16_t>(m_out).first(static_cast<std::size_t>(std::max(made, 0)));
}
