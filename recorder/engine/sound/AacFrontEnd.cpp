/*
 * Wraps the faac core as an encoder that takes 16-bit samples and returns AAC-LC frames with ADTS
 * headers. aac_enc_open checks the request, settles the bandwidth from bit rate, preset and
 * caller's limit, and has aac_enc_create configure the core. Each aac_enc_encode call then needs
 * exactly one full input block and reuses the encoder's two buffers. The caller owns the encoder
 * and gives it back through aac_enc_close.
 */
#include "recorder/engine/sound/AacFrontEnd.h"

#include <faac.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "shared/Handle.h"

// `input` has the exact number of samples that the core wants per call, all channels together.
// `frame` has the largest size that the core may write, and is overwritten by each call.
struct aac_encoder_t {
    Handle<void, faacEncClose> core;
    std::vector<float> input;
    Bytes frame;
};

namespace {

struct aac_preset_t {
    bool mid_side;
    bool noise_shaping;
    bool short_windows;
    int bandwidth_limit;
};

// Of a preset's tool switches, these are the three that the core lets us choose.
constexpr std::array<aac_preset_t, 6> kPresets = {{
    {false, true, true, 20'000},
    {false, false, true, 20'000},
    {false, false, false, 20'000},
    {true, false, false, 20'000},
    {false, false, false, 20'000},
    {false, false, false, 10'000},
}};

constexpr int kIndex48000 = 3, kIndex32000 = 5;
constexpr int kLeastKbps = 16, kMostKbps = 160;
constexpr int kLeastBandwidth = 5000;

bool aac_check_bit_rate(int kbps, int channels) {
    // The channel count must be at least 1, which aac_enc_open tests first. The division cuts
    // down: 128 kbps in stereo is 64 each and passes, 31 is 15 each and is refused.
    const int each = kbps / channels;
    if (each >= kLeastKbps && each <= kMostKbps) return true;
    std::printf("total bitrate=%d, per chn = %d\n", kbps, each);
    std::printf("bitrate not support, only suporrt [16~160]kbps per chn\n");
    return false;
}

aac_encoder_t* aac_enc_create(int sample_rate, int bit_rate, int channels, int bandwidth,
                              const aac_preset_t& preset) {
    unsigned long samples = 0, frame_bytes = 0;
    Handle<void, faacEncClose> core(faacEncOpen(sample_rate, channels, &samples, &frame_bytes));
    if (!core) return nullptr;

    faacEncConfiguration* config = faacEncGetCurrentConfiguration(core.get());
    config->mpegVersion = MPEG4;
    config->aacObjectType = LOW;
    config->inputFormat = FAAC_INPUT_FLOAT;
    config->outputFormat = ADTS_STREAM;
    // The core takes its bit rate per channel, not for the whole stream.
    config->bitRate = bit_rate / channels;
    config->bandWidth = bandwidth;
    config->jointmode = preset.mid_side ? JOINT_MS : JOINT_NONE;
    config->useTns = preset.noise_shaping;
    config->shortctl = preset.short_windows ? SHORTCTL_NORMAL : SHORTCTL_NOSHORT;
    // The core's noise substitution takes a steady tone for noise in a frame or two now and then: a
    // player hears a gap of some tens of milliseconds, and some frames come out with scale factors that
    // decoders reject. None of the presets asks for it.
    config->pnslevel = 0;
    // On this return the handle closes the core.
    if (!faacEncSetConfiguration(core.get(), config)) return nullptr;
    return new aac_encoder_t{std::move(core), std::vector<float>(samples), Bytes(frame_bytes)};
}

}  // namespace

aac_encoder_t* aac_enc_open(int sample_rate, int kbps, int channels, int bandwidth_limit_khz, int preset) {
    if (preset < 1 || preset > std::ssize(kPresets)) return nullptr;
    if (channels < 1 || !aac_check_bit_rate(kbps, channels)) return nullptr;
    // Index 4 is 44.1 kHz. The test goes by range, not by exact rate: anything from 27,713 to
    // 55,425 Hz gets through here.
    if (const int index = aac_sr_index(sample_rate); index < kIndex48000 || index > kIndex32000)
        return nullptr;

    const aac_preset_t& tools = kPresets[preset - 1];
    int bandwidth = std::min(aac_pick_bandwidth(channels, sample_rate, kbps * 1000), tools.bandwidth_limit);
    // The caller's limit can only lower the bandwidth, and one below 5 kHz, 0 included, is
    // ignored. With 128 kbps stereo at 44.1 kHz the table gives 20,000, preset 6 cuts that to
    // 10,000, and a limit of 7 makes it 7000.
    if (const int limit = bandwidth_limit_khz * 1000; limit >= kLeastBandwidth)
        bandwidth = std::min(bandwidth, limit);
    return aac_enc_create(sample_rate, kbps * 1000, channels, bandwidth, tools);
}

ByteView aac_enc_encode(aac_encoder_t* encoder, std::span<const std::int16_t> pcm) {
    if (pcm.size() != encoder->input.size()) return {};
    // The samples become floats but keep their 16-bit range, which is what the core expects; they
    // must not be scaled to 1.
    std::ranges::copy(pcm, encoder->input.begin());
    // The core declares its input as integers whatever format it was told to expect.
    const int length =
        faacEncEncode(encoder->core.get(), reinterpret_cast<std::int32_t*>(encoder->input.data()),
                      encoder->input.size(), encoder->frame.data(), encoder->frame.size());
    // An error, which the core reports as a negative length, gives an empty view, and so does a
    // call for which the core has no frame ready yet. The view points into `frame`, so it must be
    // used before the next call or the close.
    return ByteView(encoder->frame).first(std::max(length, 0));
}

void aac_enc_close(aac_encoder_t* encoder) {
    delete encoder;
}

int aac_sr_index(int sample_rate) {
    // Lower bounds of the rates for each index, in falling order. The index is the number of
    // bounds above the rate: 44,100 lies below the first four, so it is 4.
    constexpr std::array kLowestRates = {92017, 75132, 55426, 46009, 37566, 27713,
                                         23004, 18783, 13856, 11502, 9391};
    return static_cast<int>(
        std::ranges::count_if(kLowestRates, [=](int lowest) { return sample_rate < lowest; }));
}

int aac_pick_bandwidth(int channels, int sample_rate, int bit_rate) {
    struct row_t {
        int bit_rate;  // For one channel at 48 kHz.
        int bandwidth;
    };
    constexpr row_t kRows[] = {{16000, 5000},  {24000, 5000},  {32000, 8000},
                               {38000, 12000}, {48000, 20000}, {64000, 20000}};

    // Scales the rate to what it would be at 48 kHz, for one channel. 64,000 bit/s in stereo at 32
    // kHz become 96,000 / 2 = 48,000.
    const int normalised = static_cast<int>(48000.0 / sample_rate * bit_rate) / channels;
    int bandwidth = kLeastBandwidth;
    for (const row_t& row : kRows) {
        // The rows rise, so the last one passed decides. A rate equal to a row's does not reach
        // it: 48,000 gets 12,000 Hz from the row before, and 16,000 or less keeps the least
        // bandwidth.
        if (row.bit_rate < normalised) bandwidth = row.bandwidth;
    }
    return bandwidth;
}
