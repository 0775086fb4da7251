#pragma once

#include <optional>

#include "p2p/Quelm.h"
#include "p2p/cache/ProgressMapCtrl.h"
#include "p2p/cache/StreamRing.h"
#include "p2p/wire/PeerPackets.h"

/// The session's only store of stream data: the latest bytes in a ring, and an on-demand programme
/// in its file as well. Positions count bytes of the stream or the file.
class CStreamCache {
public:
    // What Read and Seek return in place of a count or a position.
    static constexpr int kCannotSeek = -1;
    static constexpr int kBadArgument = -2;
    /// The read position is neither downloaded nor about to be: the download must be aimed at it.
    static constexpr int kNotOnItsWay = -4;

    CStreamCache(CFileStore& files, CProgressMapCtrl& progressMap)
        : m_files(files), m_progressMap(progressMap) {}

    /// Forgets the ring and the stream header and goes on at `start`. The rate, in kbit/s, sizes the
    /// ring and the blocks. False when an on-demand file misses nothing there.
    bool Reset(std::uint32_t start, std::uint32_t rate);
    /// Moves every position down, before they overflow.
    void Rebase(std::uint32_t amount);

    /// With a total, for downloading; what the progress map counts as downloaded stays in the file.
    /// With 0, a complete file for reading.
    [[nodiscard]] bool OpenFile(const std::string& path, std::uint32_t total);
    void CloseFile();
    bool IsFileOpen() const { return m_vodFile != nullptr; }
    std::uint32_t GetFileLength() const { return static_cast<std::uint32_t>(m_vodFile->Length()); }
    /// True when a file is being downloaded, and all that arrived of it is now on the disk.
    [[nodiscard]] bool Flush();

    /// Stores the bytes that continue at the write position. False when they belong in a file but got
    /// no further than the ring; the progress map then goes on missing them.
    bool Append(ByteView bytes);
    /// Copies what is held from the position on, and returns the count.
    std::size_t ReadAt(std::uint32_t position, ByteSpan out) const;
    /// The next block to ask for, from `m_nNextRequest`; nothing at the end of what is being fetched.
    std::optional<BlockRange> MakeBlockRequest() const;

    /// Looks for key frames and stream headers in the live data that is new since the last call.
    void WalkFrames(int frameHeaderLen, FrameClassifier classify);
    void MarkKeyFrame();
    void SetStreamHeader(ByteView frame);
    bool HasStreamHeader() const { return !m_pHeader.empty(); }
    ByteView GetStreamHeader() const { return m_pHeader; }

    /// The consumer's read, which does not move the read position. A live stream begins with its header,
    /// whole, whatever the length is.
    int Read(std::uint8_t* out, std::size_t length);
    int Seek(std::int32_t offset, int whence);
    std::uint32_t GetReadPosition() const { return m_nReadPos; }
    void SetReadPosition(std::uint32_t position) { m_nReadPos = position; }

    std::uint32_t GetWritePosition() const { return m_nWritePos; }
    std::uint32_t GetKeyFramePosition() const { return m_nKeyFramePos; }
    std::uint32_t GetHeaderPosition() const { return m_nHeaderPos; }
    std::uint32_t GetRate() const { return m_nRate; }
    std::uint32_t GetBlockSize() const;
    std::uint32_t GetRingFill() const { return m_ring.Fill(); }
    /// The oldest position that may be held.
    std::uint32_t GetRingStart() const { return m_bOnDemand ? 0 : m_ring.Oldest(); }
    std::uint32_t GetUnread() const { return m_nWritePos > m_nReadPos ? m_nWritePos - m_nReadPos : 0; }
    /// The unread bytes in the ring.
    std::uint32_t GetBufferedTotal() const { return std::min(GetUnread(), GetRingFill()); }
    /// The share of a live stream's ring that is unread, in percent.
    std::uint32_t GetBufferedAhead() const;
    /// The download has reached the end of the file; a seek may have left holes before that.
    bool IsComplete() const { return m_bOnDemand && m_nWritePos >= m_progressMap.GetTotal(); }
    const CProgressMapCtrl& GetProgressMap() const { return m_progressMap; }

    /// The end of all that is requested or waits to be requested again.
    std::uint32_t m_nNextRequest = 0;
    /// UTF-8, within the session's folder.
    std::string m_strFileName;
    bool m_bOnDemand = false;
    bool m_bViewer = false;
    bool m_bTempFile = false;

private:
    std::uint32_t SizingRate() const;
    std::unique_ptr<CStoredFile> Open(FileAccess access) const;
    bool WriteToFile(std::uint32_t position, ByteView bytes);
    void FinishDownload();
    bool IsOnItsWay(std::uint32_t position) const;

    CFileStore& m_files;
    CProgressMapCtrl& m_progressMap;
    CStreamRing m_ring;
    std::uint32_t m_nRate = 0;

    std::uint32_t m_nWritePos = 0;
    std::uint32_t m_nReadPos = 0;
    std::uint32_t m_nKeyFramePos = 0;
    std::uint32_t m_nHeaderPos = 0;
    std::uint32_t m_nWalkPos = 0;

    std::string m_path;
    std::unique_ptr<CStoredFile> m_vodFile;
    /// The end of the range being fetched; 0 when there is none.
    std::uint32_t m_nFetchEnd = 0;

    Bytes m_pHeader;
    bool m_bHeaderGiven = false;
};
