#pragma once

#include <filesystem>
#include <span>

#include "platform/File.h"
#include "recorder/engine/capture/TileRect.h"
#include "recorder/engine/sound/SoundFormat.h"
#include "shared/FrameView.h"
#include "shared/Rescale.h"

class CCursorCapture;

/// What holds for the whole of a recording. The file system and the cursor outlive the output.
struct OutputSetup {
    CFileSystem& files;
    CCursorCapture& cursor;
    std::filesystem::path path;
    int width = 0;
    int height = 0;
    int depth = 32;
    int fps = 0;
    bool recordSound = false;
    /// Filled whether or not sound is recorded.
    SoundFormat soundFormat;
    /// The length of every SoundBlock.
    int samplesPerBuffer = 0;
    /// How many samples of silence the sound coder puts first.
    int codingDelaySamples = 0;
};

/// How long so many frames last, rounded down.
constexpr std::uint32_t FramesToMs(std::uint32_t frames, int fps) {
    return static_cast<std::uint32_t>(Rescale(frames, 1000, fps, Rounding::Down));
}

/// One grabbed picture and its place in the recording.
struct FrameTick {
    /// An output may paint into it, but leaves it as it was found.
    FrameView picture;
    std::span<const TileRect> tiles;
    /// For each tile, the box that changed since the last tick.
    std::span<const TileRect> changed;
    bool keyFrame = false;
    /// The frames that this tick stands for: 1 to 200.
    int frames = 1;
    /// Before this tick.
    std::uint32_t framesWritten = 0;
    /// The video clock when the picture was grabbed. It steps back when it is pulled to a slow sound clock.
    std::uint32_t elapsedMs = 0;

    /// What a codec has to look at: everything on a key frame, else the changes.
    std::span<const TileRect> Boxes() const { return keyFrame ? tiles : changed; }
};

/// One buffer of sound. None comes before the first frame was written.
struct SoundBlock {
    std::span<const std::int16_t> pcm;
    /// What CAudioEncoder made of it, perhaps nothing yet. WMV, which codes its own sound, gets none.
    ByteView coded;
    /// The sound clock at the start and the end of this buffer: the time at which a player is to bring
    /// its first sample, less what the coding delays it by, and the time after its last.
    std::uint32_t startMs = 0;
    std::uint32_t endMs = 0;
    /// Laid in for a time in which the device gave nothing. Where the frames carry the sound it comes
    /// uncoded.
    bool unheard = false;
};

enum class OpenResult { Opened, FileFailed, H264Failed, WindowsMediaFailed };

enum class WriteStatus {
    Written,
    /// The format can hold no more. The recording ends there, and is sound.
    Full,
    Failed,
};

struct WriteResult {
    WriteStatus status = WriteStatus::Written;
    /// Video bytes that count towards the next key frame, in the formats that place them by size.
    std::uint32_t bytesSinceKey = 0;

    static WriteResult Of(bool written) { return {written ? WriteStatus::Written : WriteStatus::Failed}; }
};

/// Where one recording's frames and sound go. Open and Close come on the UI thread, before and after
/// all else. Frames come on the capture thread and sound on the UI thread, at the same time: an output
/// encodes freely and holds a lock of its own around its writer. After Full or Failed, one call that
/// the other thread had already begun may still arrive.
class COutput {
public:
    virtual ~COutput() = default;

    [[nodiscard]] virtual OpenResult Open(const OutputSetup& setup) = 0;
    /// Whether frames carry the video clock's time rather than their number.
    virtual bool TimesFramesByClock() const { return false; }
    /// Asked on the capture thread before each frame.
    virtual bool WantsKeyFrame() const { return false; }
    [[nodiscard]] virtual WriteResult WriteFrame(const FrameTick& tick) = 0;
    [[nodiscard]] virtual WriteResult WriteSound(const SoundBlock& sound) = 0;
    /// Also after a failed write; it leaves what was written playable.
    [[nodiscard]] virtual WriteResult Close(std::uint32_t framesWritten) = 0;
    /// After Close: whether the file holds a picture that a player shows. One that does not is removed.
    virtual bool HoldsPicture() const = 0;
    /// After Close: the frames that the file holds, of the `framesWritten` given to it and any that it made
    /// itself, as a movie does for sound that lasts past the last picture.
    virtual std::uint32_t FramesHeld(std::uint32_t framesWritten) const { return framesWritten; }
};
