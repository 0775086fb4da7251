#pragma once

// AAC-LC in ADTS frames, with FAAC as the coding core.

#include "shared/Bytes.h"

constexpr int kAacFrameSamples = 1024;

struct aac_encoder_t;

/// Null for a preset outside 1 to 6, a rate other than 32000, 44100 or 48000 Hz, or a bit rate
/// outside 16 to 160 kbit/s for each channel.
aac_encoder_t* aac_enc_open(int sample_rate, int kbps, int channels, int bandwidth_limit_khz, int preset);

/// Takes kAacFrameSamples of each channel, interleaved, and returns one frame, valid until the next
/// call. The core looks ahead, so the first few calls return nothing.
ByteView aac_enc_encode(aac_encoder_t* encoder, std::span<const std::int16_t> pcm);

void aac_enc_close(aac_encoder_t* encoder);

/// The MPEG-4 sampling frequency index.
int aac_sr_index(int sample_rate);

/// The highest frequency, in Hz, that is worth coding at this bit rate.
int aac_pick_bandwidth(int channels, int sample_rate, int bit_rate);
