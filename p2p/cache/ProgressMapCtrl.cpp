#include "p2p/cache/ProgressMapCtrl.h"

#include "shared/Arithmetic.h"
#include "shared/ByteReader.h"
#include "shared/ByteWriter.h"

namespace {

constexpr std::uint32_t kMagic = FourCc("QLM2");
constexpr std::size_t kMaxFileIdBytes = 1024;
constexpr std::uint8_t kFileIdKey = 0x37;
// Room for two million holes; every hole takes a seek to make.
constexpr std::uint64_t kMaxProgressFileBytes = 16 << 20;

constexpr std::uint32_t kDownloadedColour = 0x3232FF;
constexpr std::uint32_t kMissingColour = 0x646464;

/// Undoes itself.
std::string ScrambleFileId(std::string_view id) {
    std::string scrambled(id);
    for (std::size_t i = 0; i < id.size(); ++i) scrambled[i] = static_cast<char>(id[i] ^ (i + kFileIdKey));
    return scrambled;
}

/// The first range that ends beyond the position.
auto FirstEndingAfter(auto& ranges, std::uint32_t position) {
    return std::ranges::upper_bound(ranges, position, {}, &CProgressSegment::end);
}

}  // namespace

void CProgressMapCtrl::Reset(std::uint32_t total) {
    m_total = total;
    m_missing.clear();
    if (total > 0) m_missing.push_back({0, total});
}

void CProgressMapCtrl::MarkReceived(std::uint32_t start, std::uint32_t end) {
    auto first = FirstEndingAfter(m_missing, start);
    const auto last = std::ranges::lower_bound(first, m_missing.end(), end, {}, &CProgressSegment::start);
    if (start >= end || first == last) return;

    const CProgressSegment before{first->start, start};
    const CProgressSegment after{end, std::prev(last)->end};
    first = m_missing.erase(first, last);
    if (after.start < after.end) first = m_missing.insert(first, after);
    if (before.start < before.end) m_missing.insert(first, before);
    if (m_onChange) m_onChange();
}

std::uint32_t CProgressMapCtrl::GetDownloadedRun(std::uint32_t start, std::uint32_t end) const {
    const auto next = FirstEndingAfter(m_missing, start);
    if (next == m_missing.end()) return m_total;
    return next->start < end ? 0 : next->start;
}

std::uint32_t CProgressMapCtrl::GetMissingEnd(std::uint32_t position) const {
    const auto next = FirstEndingAfter(m_missing, position);
    return next != m_missing.end() && next->start <= position ? next->end : 0;
}

bool CProgressMapCtrl::SaveFile(CFileStore& files, const std::string& path) const {
    Bytes contents;
    CByteWriter out(contents);
    out.U32Le(kMagic).U32Le(m_missing.size()).U32Le(m_total);
    out.U16Le(m_fileId.size()).Text(ScrambleFileId(m_fileId));
    for (const CProgressSegment& range : m_missing) out.U32Le(range.start).U32Le(range.end);
    return files.Replace(path, contents);
}

bool CProgressMapCtrl::LoadFile(CFileStore& files, const std::string& path) {
    const auto file = files.Open(path, FileAccess::kReadOwn);
    if (!file) return false;
    Bytes contents(std::min(file->Length(), kMaxProgressFileBytes));
    contents.resize(file->ReadAt(0, contents));
    if (!Parse(contents)) return false;
    if (m_onChange) m_onChange();
    return true;
}

bool CProgressMapCtrl::Parse(ByteView contents) {
    CByteReader in(contents);
    if (in.U32Le() != kMagic) return false;
    const std::uint32_t count = in.U32Le();
    const std::uint32_t total = in.U32Le();
    const ByteView id = in.Take(in.U16Le());
    if (!in.Ok() || id.size() > kMaxFileIdBytes) return false;

    std::vector<CProgressSegment> missing;
    for (std::uint32_t previousEnd = 0; missing.size() < count; previousEnd = missing.back().end) {
        const CProgressSegment range{.start = in.U32Le(), .end = in.U32Le()};
        if (!in.Ok() || range.start < previousEnd || range.end <= range.start || range.end > total)
            return false;
        missing.push_back(range);
    }
    m_fileId = ScrambleFileId(AsText(id));
    m_total = total;
    m_missing = std::move(missing);
    return true;
}

void CProgressMapCtrl::PaintInto(const FillColumns& fill, int left, int right) const {
    int x = left;
    const auto fillUpTo = [&](std::int64_t end, std::uint32_t colour) {
        if (end > x) fill(x, static_cast<int>(end), colour);
        x = static_cast<int>(end);
    };
    for (const CProgressSegment& range : m_missing) {
        fillUpTo(left + MulDiv(range.start, right - left, m_total), kDownloadedColour);
        fillUpTo(left + MulDiv(range.end, right - left, m_total), kMissingColour);
    }
    fillUpTo(right, kDownloadedColour);
}
