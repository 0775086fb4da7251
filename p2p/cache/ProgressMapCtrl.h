#pragma once

#include <functional>

#include "p2p/env/FileStore.h"

/// Bytes that are still missing: `start` up to just before `end`.
struct CProgressSegment {
    std::uint32_t start = 0;
    std::uint32_t end = 0;

    bool operator==(const CProgressSegment&) const = default;
};

/// Which bytes of an on-demand file have arrived. Its progress file lets a download resume.
class CProgressMapCtrl {
public:
    /// Fills the columns from `left` up to just before `right`; the colour is 0xRRGGBB.
    using FillColumns = std::function<void(int left, int right, std::uint32_t colour)>;

    static std::string ProgressPathOf(const std::string& dataPath) { return dataPath + ".qlm"; }

    /// All is missing again.
    void Reset(std::uint32_t total);
    /// Nothing is missing any more.
    void Clear() { m_missing.clear(); }
    void MarkReceived(std::uint32_t start, std::uint32_t end);

    /// 0 when any byte from `start` up to `end` is missing; else where the downloaded bytes there end.
    std::uint32_t GetDownloadedRun(std::uint32_t start, std::uint32_t end) const;
    /// Where the missing bytes at the position end; 0 when it is downloaded.
    std::uint32_t GetMissingEnd(std::uint32_t position) const;
    bool IsComplete() const { return m_missing.empty(); }
    std::uint32_t GetTotal() const { return m_total; }
    const std::vector<CProgressSegment>& GetMissing() const { return m_missing; }

    /// Says which file of which server the map describes.
    const std::string& GetFileId() const { return m_fileId; }
    void SetFileId(std::string id) { m_fileId = std::move(id); }

    [[nodiscard]] bool SaveFile(CFileStore& files, const std::string& path) const;
    /// A file that is damaged or cut short leaves the map as it was: a range lost from it would
    /// count as downloaded.
    [[nodiscard]] bool LoadFile(CFileStore& files, const std::string& path);

    void PaintInto(const FillColumns& fill, int left, int right) const;
    /// Tells a window that shows the map when to repaint.
    void SetChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }

private:
    bool Parse(ByteView contents);

    std::string m_fileId;
    std::uint32_t m_total = 100;
    /// Ascending, none empty, none overlapping, all within the total.
    std::vector<CProgressSegment> m_missing;
    std::function<void()> m_onChange;
};
