#include "platform/pulse/Resampler.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

namespace {

/// A sine of that level in every channel, interleaved.
std::vector<std::int16_t> Tone(int channels, int rate, double level, double seconds) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < static_cast<int>(seconds * rate); ++i) {
        const double value = level * std::sin(2 * std::numbers::pi * 440 * i / rate);
        samples.insert(samples.end(), static_cast<std::size_t>(channels),
                       static_cast<std::int16_t>(std::lround(value * INT16_MAX)));
    }
    return samples;
}

double Peak(std::span<const std::int16_t> samples) {
    int peak = 0;
    for (const std::int16_t sample : samples) peak = std::max(peak, std::abs(int{sample}));
    return peak / double{INT16_MAX};
}

}  // namespace

// A stereo microphone hears the same on both sides: mono is either side, not their sum, so a loud voice
// that the device took whole does not clip.
TEST(Resampler, MixesChannelsDownWithoutGain) {
    struct Row {
        int channels, fromRate, toRate;
    };
    for (const Row row : {Row{2, 48000, 48000}, Row{2, 48000, 44100}, Row{6, 44100, 22050}}) {
        CResampler resampler(row.channels, row.fromRate, row.toRate);
        ASSERT_TRUE(resampler.Ok());
        const std::vector<std::int16_t> tone = Tone(row.channels, row.fromRate, 0.9, 0.5);
        const std::span<const std::int16_t> mono = resampler.Convert(tone);
        const auto frames = static_cast<double>(tone.size() / static_cast<std::size_t>(row.channels));
        EXPECT_NEAR(static_cast<double>(mono.size()), frames * row.toRate / row.fromRate, 64) << row.channels;
        EXPECT_NEAR(Peak(mono), 0.9, 0.01) << row.channels << " channels from " << row.fromRate;
    }
}

TEST(Resampler, MixesOppositeChannelsToSilence) {
    CResampler resampler(2, 48000, 48000);
    ASSERT_TRUE(resampler.Ok());
    const std::vector<std::int16_t> opposite = {INT16_MAX, -INT16_MAX, 1000, -1000, 20000, 0};
    EXPECT_THAT(resampler.Convert(opposite), testing::ElementsAre(0, 0, 10000));
}
