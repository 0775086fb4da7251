#include "platform/libav/LibavProfileManager.h"

std::vector<WmVideoFormat> CLibavProfileManager::VideoFormats() const {
    return {{.fourCc = WmVideoFormat::kVideoCodec}, {.fourCc = WmVideoFormat::kScreenCodec}};
}

std::vector<WmAudioFormat> CLibavProfileManager::AudioFormats() const {
    std::vector<WmAudioFormat> formats;
    for (const int sampleRate : {8'000, 11'025, 16'000}) {
        for (const int bitRate : {8'000, 10'000, 12'000, 16'000}) {
            formats.push_back({.formatTag = WmAudioFormat::kWmaFormatTag,
                               .channels = 1,
                               .sampleRate = sampleRate,
                               .byteRate = bitRate / 8,
                               .bitsPerSample = 16});
        }
    }
    return formats;
}
