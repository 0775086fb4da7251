#include "recorder/engine/sound/AudioEncoder.h"

#include <gtest/gtest.h>

#include "shared/ByteReader.h"
#include "tests/support/Desktop.h"
#include "tests/support/Files.h"
#include "tests/support/recording/FakeDevices.h"

namespace {

/// The coded form of each of twenty buffers of the tone.
std::vector<Bytes> EncodeTone(const SoundFormat& format, bool flush, int samplesPerBuffer) {
    Sound tone;
    CFakeSound microphone;
    const auto stream = microphone.Record(format.sampleRate,
                                          [&](auto samples) { tone.assign(samples.begin(), samples.end()); });
    microphone.Advance(6000);

    CAudioEncoder encoder;
    EXPECT_TRUE(encoder.Open(format, flush));
    std::vector<Bytes> buffers(20);
    for (std::size_t i = 0; i < buffers.size(); ++i)
        encoder.Encode(std::span(tone).subspan(i * samplesPerBuffer, samplesPerBuffer), buffers[i]);
    return buffers;
}

void ExpectTone(const Bytes& stream, const char* fileName, const std::string& description) {
    const CTempDir dir;
    WriteFile(dir / fileName, stream);
    EXPECT_EQ(Probe(dir / fileName, "stream=profile,sample_rate", "a:0"), description);
    EXPECT_EQ(DecodeErrors(dir / fileName), "");
    EXPECT_GT(ToneLevel(DecodeSound(dir / fileName), kMicrophoneHertz), 0.35);
}

TEST(AudioEncoder, EveryQualityGivesMp3InWholeFrames) {
    for (const auto& [text, format] : kSoundQualities) {
        SCOPED_TRACE(text);
        Bytes stream;
        for (const Bytes& buffer : EncodeTone(format, true, format.sampleRate / 4)) {
            EXPECT_EQ(CByteReader(buffer).U16Be() & 0xFFE0, 0xFFE0);
            CByteWriter(stream).Append(buffer);
        }
        EXPECT_NEAR(stream.size(), 5 * format.byteRate, format.byteRate / 4.0);
        ExpectTone(stream, "tone.mp3", "unknown\n" + std::to_string(format.sampleRate));
    }
}

TEST(AudioEncoder, HighRatesGiveLengthPrefixedAacFrames) {
    Bytes stream;
    int framesInLastBuffer = 0;
    for (const Bytes& buffer : EncodeTone({.sampleRate = kAacSampleRate, .byteRate = 2000}, false, 5120)) {
        framesInLastBuffer = 0;
        for (CByteReader in(buffer); in.Remaining() > 0; ++framesInLastBuffer)
            CByteWriter(stream).Append(in.Take(in.U16Le()));
    }
    EXPECT_EQ(framesInLastBuffer, 5);
    ExpectTone(stream, "tone.aac", "LC\n32000");
}

TEST(AacFrontEnd, RefusesWhatItCannotCode) {
    EXPECT_EQ(aac_enc_open(32000, 8, 1, 20, 2), nullptr);
    EXPECT_EQ(aac_enc_open(32000, 32, 1, 20, 7), nullptr);
    EXPECT_EQ(aac_enc_open(22050, 32, 1, 20, 2), nullptr);
    EXPECT_EQ(aac_pick_bandwidth(1, 32000, 16000), 5000);
    EXPECT_EQ(aac_pick_bandwidth(1, 32000, 32000), 12000);
}

}  // namespace
