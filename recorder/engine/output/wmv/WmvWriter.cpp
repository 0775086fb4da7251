/*
 * Connects a profile, a file and the module's writer, and passes pictures and sound on with their
 * times in milliseconds. Open loads the module and builds the profile, then SetupWriter starts the
 * writing. Until that has succeeded, and again after Close, the write methods return false.
 */
#include "recorder/engine/output/wmv/WmvWriter.h"

#include <cstdio>

#include "platform/wm/WmvCore.h"

using std::chrono::milliseconds;

bool CWmvWriter::Open(CFileSystem& files, const std::filesystem::path& path, const WmvVideoParams& video,
                      const SoundFormat* sound) {
    const WmvCore* core = LoadWmvCore();
    if (!core) return false;
    std::unique_ptr<CWmProfileManager> manager;
    core->createProfileManager(manager);
    const auto audio = sound ? std::optional(WmvAudioParams::For(*sound)) : std::nullopt;
    const std::optional<WmProfile> profile = CreateCustomProfile(*manager, video, audio);
    return profile && SetupWriter(*core, *profile, files, path);
}

bool CWmvWriter::SetupWriter(const WmvCore& core, const WmProfile& profile, CFileSystem& files,
                             const std::filesystem::path& path) {
    std::unique_ptr<CWmWriter> writer;
    core.createWriter(writer);
    if (!writer->SetProfile(profile)) {
        std::printf("Error: couldn't reconfigure input format.\n");
        return false;
    }
    std::unique_ptr<CFile> file = files.Create(path);
    if (!file || !writer->BeginWriting(*file)) return false;
    // The members are set only after each step has succeeded, so a non-null m_pWriter also means
    // that m_file is there. Close relies on this when it uses m_file unchecked.
    m_pWriter = std::move(writer);
    m_file = std::move(file);
    return true;
}

bool CWmvWriter::WriteVideo(std::uint32_t timeMs, const FrameView& picture, std::span<const Rect> changed) {
    return m_pWriter && m_pWriter->WriteVideo(milliseconds(timeMs), picture, changed) && m_pWriter->Flush();
}

bool CWmvWriter::WriteAudio(std::uint32_t timeMs, ByteView pcm) {
    return m_pWriter && m_pWriter->WriteAudio(milliseconds(timeMs), pcm);
}

bool CWmvWriter::Close() {
    if (!m_pWriter) return true;
    const bool ended = m_pWriter->EndWriting();
    // The writer goes before the file, because BeginWriting gave it that file to write to. The
    // file is closed even when EndWriting failed, and either failure is reported.
    m_pWriter.reset();
    const bool closed = m_file->Close();
    m_file.reset();
    return ended && closed;
}
