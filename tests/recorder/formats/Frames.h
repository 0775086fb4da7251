/*
 * Gives the format tests frames with known pixels and a way back from JPEG data to a picture.
 * CFrame allocates its storage at the wanted depth and then draws the picture through the view.
 */
#pragma once

#include <random>

#include "tests/support/Files.h"
#include "tests/support/Media.h"
#include "tests/support/recording/Lesson.h"

/// A frame that owns its pixels.
class CFrame : public FrameView {
public:
    explicit CFrame(const Picture& picture, int bits = 32) {
        static_cast<FrameView&>(*this) = Allocate(m_storage, picture.width, picture.height, bits);
        Show(picture);
    }
    // The view refers to pixels in m_storage, so a copied view would still refer to the storage of
    // the original.
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    void Show(const Picture& picture, int left = 0, int top = 0) const {
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) SetRgb(left + x, top + y, picture.At(x, y));
        }
    }

private:
    Bytes m_storage;
};

/// What no coder can make smaller.
inline Picture Noise(int width, int height, unsigned seed = 1) {
    std::mt19937 random(seed);
    Picture noise = Picture::Filled(width, height, 0);
    // The seed fixes the sequence, so a test sees the same noise on every run.
    for (std::uint32_t& pixel : noise.pixels) pixel = random() & 0xFFFFFF;
    return noise;
}

inline Picture DecodeJpeg(ByteView jfif) {
    const CTempDir dir;
    WriteFile(dir / "picture.jpg", jfif);
    return DecodePicture(dir / "picture.jpg");
}
