#include "platform/pulse/Resampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

void FreeResampler(SwrContext* context) {
    swr_free(&context);
}

CResampler::CResampler(int fromRate, int toRate) : m_same(fromRate == toRate) {
    if (m_same) return;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    SwrContext* context = nullptr;
    if (swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_S16, toRate, &mono, AV_SAMPLE_FMT_S16, fromRate, 0,
                            nullptr) < 0)
        return;
    m_context.reset(context);
    if (swr_init(context) < 0) m_context.reset();
}

std::span<const std::int16_t> CResampler::Convert(std::span<const std::int16_t> samples) {
    if (m_same) return samples;
    if (!m_context) return {};
    const int count = static_cast<int>(samples.size());
    m_out.resize(static_cast<std::size_t>(std::max(swr_get_out_samples(m_context.get(), count), 0)));
    const auto* in = reinterpret_cast<const std::uint8_t*>(samples.data());
    auto* out = reinterpret_cast<std::uint8_t*>(m_out.data());
    const int made = swr_convert(m_context.get(), &out, static_cast<int>(m_out.size()), &in, count);
    return std::span<const std::int16_t>(m_out).first(static_cast<std::size_t>(std::max(made, 0)));
}
