/*
 * Feeds synthetic sound to the encoder and judges the result from outside, through a probe, a
 * decoder and a measure of how strong a known pitch is in the decoded sound. One helper codes a
 * fake microphone's tone in equal buffers, and another writes a stream to a file and checks its
 * format, its decoding and its pitch. MP3 buffers are joined as they come, while each AAC frame
 * carries a length that must be taken off before the frames make a stream. The last test calls the
 * AAC functions directly.
 */
#include "recorder/engine/sound/AudioEncoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "shared/ByteReader.h"
#include "tests/support/Desktop.h"
#include "tests/support/Files.h"
#include "tests/support/recording/FakeDevices.h"

namespace {

/// The coded form of each of twenty buffers of the tone.
std::vector<Bytes> EncodeTone(const SoundFormat& format, bool flush, int samplesPerBuffer) {
    // Each piece replaces the one before, so the last one delivered must by itself hold all twenty
    // buffers; subspan does not check this.
    Sound tone;
    CFakeSound microphone;
    const auto stream = microphone.Record(format.sampleRate, [&](const SoundPiece& piece) {
        tone.assign(piece.samples.begin(), piece.samples.end());
    });
    microphone.Advance(6000);

    // One encoder codes all the buffers in order, so what it carries from one to the next is
    // tested too.
    CAudioEncoder encoder;
    EXPECT_TRUE(encoder.Open(format, flush));
    std::vector<Bytes> buffers(20);
    for (std::size_t i = 0; i < buffers.size(); ++i)
        encoder.Encode(std::span(tone).subspan(i * samplesPerBuffer, samplesPerBuffer), buffers[i]);
    return buffers;
}

// The description is the profile and the sample rate, each on its own line, as the probe prints
// them.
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
            // The eleven set bits are the sync word of an MPEG audio frame, so each buffer must be
            // non-empty and begin at a frame's start.
            EXPECT_EQ(CByteReader(buffer).U16Be() & 0xFFE0, 0xFFE0);
            CByteWriter(stream).Append(buffer);
        }
        // Twenty buffers of a quarter second make 5 seconds; the coder may be off by one buffer's
        // worth of bytes.
        EXPECT_NEAR(stream.size(), 5 * format.byteRate, format.byteRate / 4.0);
        ExpectTone(stream, "tone.mp3", "unknown\n" + std::to_string(format.sampleRate));
    }
}

/// Nine beeps of a lesson, each a second after the one before and a little off the coder's frames.
Sound Beeps(int sampleRate) {
    constexpr double kSeconds = 0.2, kRamp = 0.005, kOffset = 0.0103;
    // The ninth beep ends at 9 + 0.0103 + 0.2 = 9.2103 seconds, so 10.5 leave silence after it for
    // the coder's delay.
    Sound beeps(static_cast<std::size_t>(10.5 * sampleRate), 0);
    for (int beep = 1; beep <= 9; ++beep) {
        const auto start = static_cast<std::size_t>((beep + kOffset) * sampleRate);
        for (std::size_t i = 0; i < static_cast<std::size_t>(kSeconds * sampleRate); ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            // Goes from 0 to 1 in the first 5 ms and back in the last 5, so that no click spreads
            // over other pitches.
            const double edge = std::min({1.0, t / kRamp, (kSeconds - t) / kRamp});
            const double level = 0.3 * (1 - std::cos(std::numbers::pi * edge)) / 2;
            // Each beep has its own pitch, from 1500 Hz for the first to 2300 Hz for the ninth.
            beeps[start + i] = static_cast<std::int16_t>(
                std::lround(32767 * level * std::sin(2 * std::numbers::pi * (1400 + 100 * beep) * t)));
        }
    }
    return beeps;
}

/// The strength of the tone in that stretch of decoded sound.
double Strength(std::span<const std::int16_t> sound, double hertz) {
    // The sum is complex so that the tone's phase does not matter. A steady sine of amplitude A
    // gives about A / 2.
    std::complex<double> sum;
    for (std::size_t i = 0; i < sound.size(); ++i)
        sum += std::polar(1.0, 2 * std::numbers::pi * hertz * static_cast<double>(i) / kSoundRate) *
               static_cast<double>(sound[i]);
    return std::abs(sum) / static_cast<double>(sound.size());
}

// A beep must not fall silent for a moment in its middle, as it did at some pitches where the coder put
// noise in its place.
TEST(AudioEncoder, AacKeepsEachBeepWhole) {
    for (const int byteRate : {2000, 4000}) {
        SCOPED_TRACE(byteRate);
        CAudioEncoder encoder;
        ASSERT_TRUE(encoder.Open({.sampleRate = kAacSampleRate, .byteRate = byteRate}, false));
        const Sound beeps = Beeps(kAacSampleRate);
        Bytes stream;
        constexpr std::size_t kBuffer = 4 * kAacFrameSamples;
        // Only full buffers are coded; what remains at the end is shorter than four frames and
        // lies in the closing silence.
        for (std::size_t at = 0; at + kBuffer <= beeps.size(); at += kBuffer) {
            Bytes coded;
            encoder.Encode(std::span(beeps).subspan(at, kBuffer), coded);
            for (CByteReader in(coded); in.Remaining() > 0;) CByteWriter(stream).Append(in.Take(in.U16Le()));
        }
        const CTempDir dir;
        WriteFile(dir / "beeps.aac", stream);
        EXPECT_EQ(DecodeErrors(dir / "beeps.aac"), "");
        const Sound decoded = DecodeSound(dir / "beeps.aac");
        // Where each beep lies in the decoded sound is found from the first, as the coder delays them all.
        constexpr std::size_t kPiece = kSoundRate / 50;
        for (int beep = 1; beep <= 9; ++beep) {
            const double hertz = 1400 + 100 * beep;
            // Half a second ahead of the beep's nominal start the previous beep, 0.2 seconds long,
            // is over.
            auto onset = static_cast<std::size_t>((beep - 0.5) * kSoundRate);
            // A full beep measures 0.3 * 32767 / 2, about 4915, so the onset is the first piece of
            // 20 ms to reach half of that.
            while (onset + kPiece < decoded.size() &&
                   Strength(std::span(decoded).subspan(onset, kPiece), hertz) < 0.3 * 32767 / 4)
                onset += kPiece / 4;
            // Pieces 1 to 7 cover 20 to 160 ms after the onset, which keeps clear of both ramps of
            // a 200 ms beep.
            for (std::size_t piece = 1; piece < 8; ++piece) {
                const double strength =
                    Strength(std::span(decoded).subspan(onset + piece * kPiece, kPiece), hertz);
                EXPECT_GT(strength, 0.3 * 32767 / 4) << "beep " << beep << " at " << piece * 20 << " ms";
            }
        }
    }
}

TEST(AudioEncoder, HighRatesGiveLengthPrefixedAacFrames) {
    Bytes stream;
    int framesInLastBuffer = 0;
    for (const Bytes& buffer : EncodeTone({.sampleRate = kAacSampleRate, .byteRate = 2000}, false, 5120)) {
        // Starts again for each buffer, so only the last one's count is left: 5120 samples are
        // five frames of 1024.
        framesInLastBuffer = 0;
        for (CByteReader in(buffer); in.Remaining() > 0; ++framesInLastBuffer)
            CByteWriter(stream).Append(in.Take(in.U16Le()));
    }
    EXPECT_EQ(framesInLastBuffer, 5);
    ExpectTone(stream, "tone.aac", "LC\n32000");
}

TEST(AacFrontEnd, RefusesWhatItCannotCode) {
    // Each refused call departs in one argument from 32000, 32, 1, 20, 2, so the null result
    // belongs to that argument.
    EXPECT_EQ(aac_enc_open(32000, 8, 1, 20, 2), nullptr);
    EXPECT_EQ(aac_enc_open(32000, 32, 1, 20, 7), nullptr);
    EXPECT_EQ(aac_enc_open(22050, 32, 1, 20, 2), nullptr);
    EXPECT_EQ(aac_pick_bandwidth(1, 32000, 16000), 5000);
    EXPECT_EQ(aac_pick_bandwidth(1, 32000, 32000), 12000);
}

}  // namespace
