#pragma once

#include "platform/File.h"
#include "platform/wm/Formats.h"
#include "shared/FrameView.h"
#include "shared/Rect.h"

/// Tells what a profile may ask for. A module that lacks a codec may answer the request with a kindred
/// one; the file then names the codec that was used.
class CWmProfileManager {
public:
    virtual ~CWmProfileManager() = default;

    virtual std::vector<WmVideoFormat> VideoFormats() const = 0;
    virtual std::vector<WmAudioFormat> AudioFormats() const = 0;
};

/// Compresses pictures and sound into a Windows Media file. One thread at a time uses it, and calls
/// in the order given here. The times of each input must rise.
class CWmWriter {
public:
    virtual ~CWmWriter() = default;

    /// One video stream, and perhaps one of sound.
    [[nodiscard]] virtual bool SetProfile(const WmProfile& profile) = 0;
    /// The file is empty, and outlives the writer.
    [[nodiscard]] virtual bool BeginWriting(CFile& file) = 0;

    /// A picture of the stream's size and bit count, which differs from the last only inside `changed`.
    [[nodiscard]] virtual bool WriteVideo(WmTime time, const FrameView& picture,
                                          std::span<const Rect> changed) = 0;
    /// 16-bit mono samples at the stream's rate; the time is that of the first.
    [[nodiscard]] virtual bool WriteAudio(WmTime time, ByteView pcm) = 0;
    /// Makes what was written so far a playable file. It stays one whatever fails afterwards.
    [[nodiscard]] virtual bool Flush() = 0;

    [[nodiscard]] virtual bool EndWriting() = 0;
};
