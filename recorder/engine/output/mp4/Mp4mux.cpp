#include "recorder/engine/output/mp4/Mp4mux.h"

#include <cstdio>
#include <limits>

#include "recorder/engine/output/mp4/MoovBox.h"
#include "recorder/engine/output/mp4/Mp4Box.h"

namespace {

constexpr std::uint64_t kMdatPos = 36;
// Offsets have 32 bits. The index is counted in as well, which keeps the file within FAT32's limit.
constexpr std::uint64_t kMaxFileSize = std::numeric_limits<std::uint32_t>::max();

/// Tables never move while recording. Only the pages that they fill cost memory.
std::shared_ptr<video_audio_info_t> AllocateTables() {
    using Info = video_audio_info_t;
    constexpr std::pair<Info::Table Info::*, const char*> kTables[] = {
        {&Info::entry_size_stsz_video, "video_audio_info_t->entry_size_stsz_video "},
        {&Info::entry_size_stsz_audio, "video_audio_info_t->entry_size_stsz_audio "},
        {&Info::sample_number_stss_Info, "video_audio_info_t->sample_number_stss_Info "},
        {&Info::chunk_offset_stco_video, "video_audio_info_t->chunk_offset_stco_video "},
        {&Info::chunk_offset_stco_audio, "video_audio_info_t->chunk_offset_stco_audio "},
        {&Info::sample_delta_stts_video, "video_audio_info_t->sample_delta_stts_video "},
    };
    const char* wanted = "Video_Audio_Info";
    try {
        auto info = std::make_shared<Info>();
        for (const auto& [table, name] : kTables) {
            wanted = name;
            ((*info).*table).reserve(Info::kMaxEntries);
        }
        return info;
    } catch (const std::bad_alloc&) {
        std::printf("Error: Allocate Meory To %s Buffer Failed \n", wanted);
        return nullptr;
    }
}

Bytes FileHead() {
    constexpr int kMinorVersion = 512;
    // Until Close knows better. It lets a repair tool find the samples of a recording that was cut off.
    constexpr int kToEndOfFile = 0;
    Bytes head;
    CByteWriter out(head);
    out.U32Be(28).Text("ftyp").Text("isom").U32Be(kMinorVersion).Text("isom").Text("iso2").Text("mp41");
    out.U32Be(8).Text("free");
    out.U32Be(kToEndOfFile).Text("mdat");
    return head;
}

}  // namespace

CMp4mux::CMp4mux(const CMp4mux& other) = default;
CMp4mux& CMp4mux::operator=(const CMp4mux& other) = default;
CMp4mux::~CMp4mux() = default;

bool CMp4mux::Open(const std::filesystem::path& path, int width, int height, int /*fps*/, int sampleRate,
                   int channels) {
    *this = CMp4mux(*m_pFiles);
    std::shared_ptr<video_audio_info_t> info = AllocateTables();
    std::unique_ptr<CFile> file = info ? m_pFiles->Create(path) : nullptr;
    if (!file || !file->Write(FileHead()) || !file->Reserve(file->Size() + moov_size_bound(*info)))
        return false;

    info->width = width;
    info->height = height;
    info->sample_rate = sampleRate;
    info->channels = channels;
    m_pFile = std::move(file);
    m_pInfo = std::move(info);
    return true;
}

void CMp4mux::WriteVideoHead(ByteView sps, ByteView pps) {
    if (!m_pInfo) return;
    m_pInfo->spsbuf.assign(sps.begin(), sps.end());
    m_pInfo->ppsbuf.assign(pps.begin(), pps.end());
}

bool CMp4mux::WriteVideo(ByteView sample, std::uint32_t durationMs, bool key) {
    if (!m_pInfo) return false;
    video_audio_info_t& info = *m_pInfo;
    if (!AppendSample(sample, info.entry_size_stsz_video, info.chunk_offset_stco_video)) return false;
    info.sample_delta_stts_video.push_back(durationMs);
    if (key) info.sample_number_stss_Info.push_back(info.entry_size_stsz_video.size());
    info.video_ms += durationMs;
    return true;
}

bool CMp4mux::WriteAudio(ByteView frame, std::uint32_t durationMs) {
    if (!m_pInfo) return false;
    video_audio_info_t& info = *m_pInfo;
    if (!AppendSample(frame, info.entry_size_stsz_audio, info.chunk_offset_stco_audio)) return false;
    info.audio_ms += durationMs;
    return true;
}

bool CMp4mux::AppendSample(ByteView sample, std::vector<std::uint32_t>& sizes,
                           std::vector<std::uint32_t>& offsets) {
    const std::uint64_t offset = m_pFile->Size();
    const std::uint64_t closedSize = offset + sample.size() + moov_size_bound(*m_pInfo);
    m_bFull = m_bFull || closedSize > kMaxFileSize || sizes.size() == video_audio_info_t::kMaxEntries;
    // Without its index the whole file is lost, so a sample never takes the room that the index needs.
    if (m_bFull || !m_pFile->Reserve(closedSize) || !m_pFile->Write(sample)) return false;
    sizes.push_back(sample.size());
    offsets.push_back(offset);
    return true;
}

bool CMp4mux::Close() {
    if (!m_pFile) return true;
    const bool indexed = WriteIndex();
    const bool closed = m_pFile->Close();
    m_pFile.reset();
    m_pInfo.reset();
    return indexed && closed;
}

bool CMp4mux::WriteIndex() {
    Bytes mdatSize;
    CByteWriter(mdatSize).U32Be(m_pFile->Size() - kMdatPos);
    Bytes moov;
    moov.reserve(moov_size_bound(*m_pInfo));
    write_moov_box(*m_pInfo, moov);

    const bool sized = m_pFile->WriteAt(kMdatPos, mdatSize);
    if (!sized) std::printf("fseek : pVideo_Audio_Mp4_File Error : 2\n");
    const bool appended = m_pFile->Write(moov);
    if (!appended) std::printf("fseek : pVideo_Audio_Mp4_File Error : 3\n");
    return sized && appended;
}
