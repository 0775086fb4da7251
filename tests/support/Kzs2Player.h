#pragma once

// KZS2 video as the built Talvin/codec/KZS1.so, loaded by name, shows it: with the cursor.
// A test that uses this NEEDS KZS1.

#include <functional>
#include <optional>

#include "codec/DriverProc.h"
#include "shared/FrameView.h"
#include "tests/support/Picture.h"

/// One instance of the decoder.
class CKzs2Player {
public:
    CKzs2Player(int width, int height, int depth = 32);
    CKzs2Player(const CKzs2Player&) = delete;
    CKzs2Player& operator=(const CKzs2Player&) = delete;
    ~CKzs2Player();

    [[nodiscard]] bool Begin(int width, int height, int depth);
    /// Whether the decoder takes the packet.
    [[nodiscard]] bool Decode(ByteView packet);
    /// What the last packet that was taken gave.
    Picture Shown() const { return ToPicture(m_frame); }

private:
    std::intptr_t Send(unsigned message, const void* parameter1 = nullptr,
                       const void* parameter2 = nullptr) const;

    std::intptr_t m_instance = 0;
    Bytes m_storage;
    FrameView m_frame;
};

/// A sample of an AVI file that is not empty.
struct Kzs2Sample {
    /// Empty samples count too.
    int frame = 0;
    double seconds = 0;
    /// As the file's index says.
    bool key = false;
    Bytes packet;
};

/// As ffprobe finds them.
std::vector<Kzs2Sample> ReadKzs2Samples(const std::filesystem::path& avi);

/// The picture that is on show at that time, or the last one when the file ends before. Empty, and the
/// test failed, when the file has no samples or the decoder refuses any sample up to there.
Picture DecodeKzs2Picture(const std::filesystem::path& avi, double seconds = 1e6);

/// The first picture of an AVI as GStreamer shows it through the built decoder filter. Empty when
/// GStreamer fails.
Picture DecodeKzs2InGStreamer(const std::filesystem::path& avi);
