#include "p2p/cache/StreamCache.h"

#include <array>
#include <limits>

#include "p2p/cache/ScrambledFile.h"

namespace {

constexpr std::uint32_t kSizingRateMask = 0x1'FFFF;
// For a programme that does not say how fast it is.
constexpr std::uint32_t kFallbackRate = 80;
// For each kbit/s: a block lasts about a second, the ring two and a half minutes.
constexpr std::uint32_t kBlockBytesPerRate = 128;
constexpr std::uint32_t kRingBytesPerRate = 19'200;
// A shorter rest of a block is not worth a request of its own.
constexpr std::uint32_t kMinBlockBytes = 1000;
// So far ahead of the download, waiting is quicker than aiming anew.
constexpr std::uint32_t kWaitingDistance = 500'000;
constexpr int kMaxFrameHeaderBytes = 1024;

static_assert(kMaxStreamHeaderBytes == QLM_MAX_STREAM_HEADER);

}  // namespace

bool CStreamCache::Reset(std::uint32_t start, std::uint32_t rate) {
    m_nRate = rate;
    m_ring.Reset(SizingRate() * kRingBytesPerRate, start);
    m_nWritePos = m_nKeyFramePos = m_nNextRequest = m_nReadPos = m_nWalkPos = start;
    m_nHeaderPos = 0;
    m_pHeader.clear();
    m_bHeaderGiven = false;
    if (!m_bOnDemand) return true;
    m_nFetchEnd = m_progressMap.GetMissingEnd(start);
    return m_nFetchEnd != 0;
}

void CStreamCache::Rebase(std::uint32_t amount) {
    for (std::uint32_t* position : {&m_nNextRequest, &m_nWritePos, &m_nKeyFramePos, &m_nReadPos, &m_nWalkPos})
        *position -= amount;
    m_nHeaderPos = m_nHeaderPos > amount ? m_nHeaderPos - amount : 0;
    m_ring.Rebase(amount);
}

std::uint32_t CStreamCache::SizingRate() const {
    const std::uint32_t rate = m_nRate & kSizingRateMask;
    return rate != 0 ? rate : kFallbackRate;
}

std::uint32_t CStreamCache::GetBlockSize() const {
    return SizingRate() * kBlockBytesPerRate;
}

std::uint32_t CStreamCache::GetBufferedAhead() const {
    if (m_bOnDemand || m_ring.Size() == 0) return 0;
    return m_nReadPos < GetRingStart() ? 100 : GetUnread() / (m_ring.Size() / 100);
}

std::unique_ptr<CStoredFile> CStreamCache::Open(FileAccess access) const {
    auto file = m_files.Open(m_path, access);
    if (file && m_bTempFile) return std::make_unique<CScrambledFile>(std::move(file));
    return file;
}

bool CStreamCache::OpenFile(const std::string& path, std::uint32_t total) {
    m_vodFile.reset();
    m_path = path;
    m_nFetchEnd = total;
    if (total == 0) {
        m_vodFile = Open(m_bViewer ? FileAccess::kReadOwn : FileAccess::kReadAny);
        if (m_vodFile) m_nWritePos = GetFileLength();
        return IsFileOpen();
    }

    auto file = Open(FileAccess::kWriteOwn);
    if (!file) return false;
    if (m_progressMap.GetMissingEnd(0) == total) {
        // An older progress file must not outlive the bytes that it vouches for.
        m_files.Remove(CProgressMapCtrl::ProgressPathOf(path));
        if (!file->SetLength(0)) return false;
    }
    if (!file->SetLength(total)) return false;
    m_vodFile = std::move(file);
    return true;
}

void CStreamCache::CloseFile() {
    m_vodFile.reset();
    m_ring.Reset(0, m_nWritePos);
    m_pHeader.clear();
    m_bHeaderGiven = false;
}

bool CStreamCache::Flush() {
    return m_bOnDemand && m_bViewer && m_nFetchEnd != 0 && m_vodFile && m_vodFile->Flush();
}

bool CStreamCache::Append(ByteView bytes) {
    const std::uint32_t position = m_nWritePos;
    m_ring.Append(bytes);
    m_nWritePos += bytes.size();
    m_nNextRequest = std::max(m_nNextRequest, m_nWritePos);
    return !m_bOnDemand || WriteToFile(position, bytes);
}

bool CStreamCache::WriteToFile(std::uint32_t position, ByteView bytes) {
    if (!m_vodFile || m_nFetchEnd == 0 || !m_vodFile->WriteAt(position, bytes)) return false;
    m_progressMap.MarkReceived(position, m_nWritePos);
    if (m_nWritePos >= m_nFetchEnd && m_progressMap.IsComplete()) FinishDownload();
    return true;
}

void CStreamCache::FinishDownload() {
    if (!m_vodFile->Flush()) return;
    m_nFetchEnd = 0;
    // The last hole may have been anywhere, but peers are now offered the whole file.
    m_nWritePos = m_progressMap.GetTotal();
    m_vodFile.reset();
    m_vodFile = Open(FileAccess::kReadOwn);
}

std::size_t CStreamCache::ReadAt(std::uint32_t position, ByteSpan out) const {
    const std::size_t fromRing = m_ring.ReadAt(position, out);
    if (fromRing > 0 || !m_bOnDemand || !m_vodFile) return fromRing;

    const std::uint32_t runEnd = m_progressMap.GetDownloadedRun(position, position + 1);
    if (runEnd <= position) return 0;
    return m_vodFile->ReadAt(position, out.first(std::min<std::size_t>(out.size(), runEnd - position)));
}

std::optional<BlockRange> CStreamCache::MakeBlockRequest() const {
    const std::uint32_t start = m_nNextRequest;
    if (m_bOnDemand && start >= m_nFetchEnd) return std::nullopt;

    std::uint32_t length = GetBlockSize() - start % GetBlockSize();
    if (length < GetBlockSize() && length < kMinBlockBytes) length += GetBlockSize();
    if (m_bOnDemand) length = std::min(length, m_nFetchEnd - start);
    return BlockRange{.start = start, .length = length};
}

void CStreamCache::WalkFrames(int frameHeaderLen, FrameClassifier classify) {
    if (m_bOnDemand || frameHeaderLen <= 0 || frameHeaderLen > kMaxFrameHeaderBytes) return;
    std::array<std::uint8_t, kMaxFrameHeaderBytes> storage{};
    const ByteSpan header = ByteSpan(storage).first(frameHeaderLen);

    while (ReadAt(m_nWalkPos, header) == header.size()) {
        int reported = frameHeaderLen;
        const int kind = classify(header.data(), &reported);
        if (reported <= 0) {  // Makes no sense as a frame, and the walk must get on.
            m_nWalkPos += frameHeaderLen;
            continue;
        }
        const auto length = static_cast<std::uint32_t>(reported);
        if (kind == QLM_FRAME_KEY) m_nKeyFramePos = m_nWalkPos;
        if (kind == QLM_FRAME_STREAM_HEADER) m_nHeaderPos = m_nWalkPos;
        if (m_nWritePos - m_nWalkPos < length) return;

        if (kind == QLM_FRAME_STREAM_HEADER && length <= kMaxStreamHeaderBytes) {
            m_pHeader.resize(length);
            ReadAt(m_nWalkPos, m_pHeader);
        }
        m_nWalkPos += length;
    }
}

void CStreamCache::MarkKeyFrame() {
    if (!m_bOnDemand) m_nKeyFramePos = m_nWritePos;
}

void CStreamCache::SetStreamHeader(ByteView frame) {
    m_pHeader.assign(frame.begin(), frame.end());
    if (!m_bViewer) m_nHeaderPos = m_nWritePos;
}

int CStreamCache::Read(std::uint8_t* out, std::size_t length) {
    if (!out) {
        m_nReadPos += length;
        return static_cast<int>(length);
    }
    if (!m_bOnDemand && !m_bHeaderGiven) {
        std::ranges::copy(m_pHeader, out);
        m_bHeaderGiven = HasStreamHeader();
        return static_cast<int>(m_pHeader.size());
    }
    if (m_nReadPos < GetRingStart()) m_nReadPos = m_nKeyFramePos;

    const std::size_t count = ReadAt(m_nReadPos, {out, length});
    const bool missing = count == 0 && m_bOnDemand && m_progressMap.GetMissingEnd(m_nReadPos) != 0;
    return missing && !IsOnItsWay(m_nReadPos) ? kNotOnItsWay : static_cast<int>(count);
}

bool CStreamCache::IsOnItsWay(std::uint32_t position) const {
    return position >= m_nWritePos && position - m_nWritePos <= kWaitingDistance && position < m_nFetchEnd;
}

int CStreamCache::Seek(std::int32_t offset, int whence) {
    if (!m_bOnDemand || !m_bViewer) return kCannotSeek;
    const std::int64_t total = m_progressMap.GetTotal();
    if (whence == QLM_SEEK_TOTAL) return offset == 0 ? static_cast<int>(total) : kBadArgument;

    std::int64_t target = -1;
    if (whence == QLM_SEEK_SET) target = offset;
    if (whence == QLM_SEEK_CURRENT) target = std::int64_t{m_nReadPos} + offset;
    if (whence == QLM_SEEK_BACK_FROM_END && offset >= 0) target = total - offset;
    if (target < 0 || target > std::numeric_limits<int>::max()) return kBadArgument;

    m_nReadPos = static_cast<std::uint32_t>(target);
    const bool missing = m_progressMap.GetMissingEnd(m_nReadPos) != 0;
    return missing && m_nReadPos != m_nWritePos ? kNotOnItsWay : static_cast<int>(target);
}
