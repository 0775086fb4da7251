#pragma once

#include "platform/File.h"

struct video_audio_info_t;

/// Writes an MP4 file with an H.264 track and an AAC track. Samples go to the file at once; their index
/// waits in memory for Close, with room kept for it on the disk. It has no lock. Orvex exports it.
class __attribute__((visibility("default"))) CMp4mux {
public:
    /// Writes to the disk. Only Orvex itself has this one, since it chooses a backend.
    CMp4mux();
    explicit CMp4mux(CFileSystem& files) : m_pFiles(&files) {}
    /// A copy shares the file and the tables.
    CMp4mux(const CMp4mux& other);
    CMp4mux& operator=(const CMp4mux& other);
    ~CMp4mux();

    [[nodiscard]] bool Open(const std::filesystem::path& path, int width, int height, int fps, int sampleRate,
                            int channels);
    void WriteVideoHead(ByteView sps, ByteView pps);
    /// One access unit, each NAL unit behind its 32-bit length.
    [[nodiscard]] bool WriteVideo(ByteView sample, std::uint32_t durationMs, bool key);
    /// One AAC frame without its ADTS header.
    [[nodiscard]] bool WriteAudio(ByteView frame, std::uint32_t durationMs);
    [[nodiscard]] bool Close();

    /// Whether a sample was refused because the tables or the 32-bit offsets could hold no more.
    bool IsFull() const { return m_bFull; }

private:
    bool AppendSample(ByteView sample, std::vector<std::uint32_t>& sizes,
                      std::vector<std::uint32_t>& offsets);
    bool WriteIndex();

    CFileSystem* m_pFiles;
    /// Both null when closed.
    std::shared_ptr<CFile> m_pFile;
    std::shared_ptr<video_audio_info_t> m_pInfo;
    bool m_bFull = false;
};

extern "C" __attribute__((visibility("default"))) int fnMp4mux();
