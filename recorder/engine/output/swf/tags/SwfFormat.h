#pragma once

#include "shared/ByteWriter.h"

enum class SwfTagCode {
    End = 0,
    ShowFrame = 1,
    SetBackgroundColor = 9,
    SoundStreamBlock = 19,
    DefineBitsLossless = 20,
    DefineBitsJpeg2 = 21,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineShape3 = 32,
    DefineBitsLossless2 = 36,
    SoundStreamHead2 = 45,
    FileAttributes = 69,
    SymbolClass = 76,
    DoAbc = 82,
    DefineSceneAndFrameLabelData = 86,
};

/// A tag starts with 16 bits: its code, and in the low six its length or this mark for "32 bits follow".
constexpr int kSwfLengthBits = 6;
constexpr int kSwfLongLength = 0x3F;

constexpr int kTwipsPerPixel = 20;

constexpr std::int32_t ToTwips(float pixels) {
    return static_cast<std::int32_t>(pixels * kTwipsPerPixel);
}

/// Starts a tag whose body is shorter than 63 bytes.
inline CByteWriter ShortTag(Bytes& out, SwfTagCode code, std::size_t length) {
    return CByteWriter(out).U16Le(static_cast<std::size_t>(code) << kSwfLengthBits | length);
}

inline CByteWriter LongTag(Bytes& out, SwfTagCode code, std::size_t length) {
    return ShortTag(out, code, kSwfLongLength).U32Le(length);
}
