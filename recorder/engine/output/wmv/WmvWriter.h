#pragma once

#include <tuple>

#include "recorder/engine/output/wmv/WmvProfile.h"

struct WmvCore;

/// Writes a WMV file through the Windows Media module, which does all the compressing. One thread at a
/// time uses it.
class CWmvWriter {
public:
    ~CWmvWriter() { std::ignore = Close(); }

    /// `sound` is null for a recording without. A profile that the module refuses leaves no file behind.
    [[nodiscard]] bool Open(CFileSystem& files, const std::filesystem::path& path,
                            const WmvVideoParams& video, const SoundFormat* sound);

    /// The picture differs from the last only inside `changed`. Afterwards the file plays up to here.
    [[nodiscard]] bool WriteVideo(std::uint32_t timeMs, const FrameView& picture,
                                  std::span<const Rect> changed);
    /// 16-bit mono samples; the time is that of the first.
    [[nodiscard]] bool WriteAudio(std::uint32_t timeMs, ByteView pcm);

    /// Harmless when nothing is open.
    [[nodiscard]] bool Close();

private:
    [[nodiscard]] bool SetupWriter(const WmvCore& core, const WmProfile& profile, CFileSystem& files,
                                   const std::filesystem::path& path);

    std::unique_ptr<CFile> m_file;
    /// Null when not open.
    std::unique_ptr<CWmWriter> m_pWriter;
};
