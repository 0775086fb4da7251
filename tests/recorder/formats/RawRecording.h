#pragma once

#include "tests/support/Media.h"

/// A raw container, read by walking it. Whatever breaks its layout fails the running test.
struct RawRecording {
    struct Frame {
        std::uint32_t position = 0;
        bool key = false;
        int count = 0;
        int tileRecords = 0;
        std::size_t cursorBytes = 0;
    };

    explicit RawRecording(const std::filesystem::path& file);

    /// Everything before the index.
    Bytes head;
    std::uint32_t durationMs = 0;
    /// The entries that are in use.
    std::vector<std::uint32_t> index;
    std::vector<Frame> frames;
    /// As KZS1.so shows it after all frames.
    Picture lastPicture;
    Bytes mp3;

    Sound DecodedSound() const;
};
