#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/wm/SyncReader.h"
#include "shared/RingBuffer.h"

/// An on-demand file on its way from the data pump, on the UI thread, to the thread of CWmvP2PReader.
///
/// Only the UI thread may call the P2P library, so the pump also carries out the reader's seeks. Each of
/// its passes goes:
///
///     if (const auto position = stream.PendingSeek())
///         stream.OnSeekDone(QLMSeekFile(session, *position, QLM_SEEK_SET));
///     if (stream.HasSpace(4100))
///         ... QLMReadData, then stream.PushData or stream.SetEndOfData ...
class CP2PStream final : public CWmStream {
public:
    static constexpr std::size_t kMaxChunkBytes = 10'240;

    // The UI thread.

    void SetSize(std::int64_t size);
    /// Reads and seeks wait for the pump from Open until Close.
    void Open();
    void Close();

    /// For a chunk that takes up `bytes` with the ring's prefix.
    [[nodiscard]] bool HasSpace(std::size_t bytes);
    /// All of the chunk, or none.
    [[nodiscard]] bool PushData(ByteView chunk);
    /// No more will come unless the reader seeks.
    void SetEndOfData();

    /// Where, from the start of the file, the reader waits to be taken.
    std::optional<int> PendingSeek() const;
    /// Drops the bytes from before the seek. A negative position says that it failed.
    void OnSeekDone(int position);

    // The reader's thread.

    std::size_t Read(ByteSpan destination) override;
    std::optional<std::int64_t> Seek(std::int64_t offset, Origin origin) override;
    std::int64_t Size() const override;

private:
    bool HasChunk();
    void DropBytes();

    /// Guards everything below.
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::int64_t m_nSize = 0;
    bool m_bStreamActive = false;
    bool m_bEndOfData = true;
    CRingBuffer m_byteQueue;
    /// The chunk that is being read, what is left of it, and where that lies in the file.
    Bytes m_pReadBuf;
    ByteView m_unread;
    std::int64_t m_position = 0;
    std::optional<int> m_pendingSeek;
    int m_nSeekResult = -1;
};
