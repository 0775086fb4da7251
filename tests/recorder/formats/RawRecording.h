#pragma once

#include <functional>

#include "tests/support/Media.h"

/// A raw container, read by walking it. Whatever breaks its layout fails the running test.
struct RawRecording {
    struct Frame {
        std::uint32_t position = 0;
        bool key = false;
        int count = 0;
        int tileRecords = 0;
        std::size_t cursorBytes = 0;
        /// Frames that the ticks before stood for: the frame is on show from this one on.
        int first = 0;
    };

    /// Each frame is shown to `look` with the picture that it gives.
    using Look = std::function<void(const Frame&, const Picture&)>;
    explicit RawRecording(const std::filesystem::path& file, const Look& look = {});

    /// Everything before the index.
    Bytes head;
    int fps = 0;
    std::uint32_t durationMs = 0;
    /// The entries that are in use.
    std::vector<std::uint32_t> index;
    std::vector<Frame> frames;
    /// As KZS1.so shows it after all frames.
    Picture lastPicture;
    Bytes mp3;
    /// Frames that stood before the first sound record.
    int framesBeforeSound = 0;

    Sound DecodedSound() const;
};
