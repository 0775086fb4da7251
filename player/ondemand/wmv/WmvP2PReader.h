#pragma once

#include <atomic>
#include <thread>

#include "platform/Clock.h"
#include "player/ondemand/wmv/P2PStream.h"
#include "player/ondemand/wmv/WmvStreamPacket.h"

class CWmvSampleSource;

/// Reads an on-demand Windows Media file in real time, on a thread of its own, and queues its samples as
/// WmvStreamPacket records behind a header packet. Every public call is for the UI thread.
class CWmvP2PReader {
public:
    /// Both outlive the reader.
    CWmvP2PReader(CP2PStream& stream, const CClock& clock) : m_pStream(&stream), m_clock(clock) {}
    ~CWmvP2PReader() { Stop(); }

    /// Ends any earlier reading and opens the stream, whose size has been set.
    void Start(std::string name, std::uint32_t startMs);
    /// Closes the stream and waits for the thread, which then has nothing left to wait for.
    void Stop();

    /// Appends the next packet and returns its length; 0 when there is none, or when it is too long.
    std::size_t PopPacket(Bytes& packet, std::size_t maxLength);

    /// In milliseconds; 0 while it is not known.
    std::uint32_t GetDuration() const { return m_nDuration; }
    /// The start that was asked for, and then the time of the first picture.
    std::uint32_t GetPlayStart() const { return m_nPlayStart; }
    /// No more packets will be queued.
    bool IsEnded() const { return m_bEnded; }

private:
    // The reader's thread. Whatever waits returns false once the reading is stopped.
    void WmvReaderThreadProc();
    void Run();
    void ReadSamples(CWmvSampleSource& source);
    bool PushSample(WmvStreamPacket packet);
    bool PushPacket(ByteView packet);
    bool WaitUntil(const auto& condition);

    CP2PStream* const m_pStream;
    const CClock& m_clock;
    std::string m_strSource;
    std::thread m_hThread;
    std::atomic<bool> m_stopping = false;
    std::atomic<bool> m_bEnded = true;
    std::atomic<std::uint32_t> m_nDuration = 0;
    std::atomic<std::uint32_t> m_nPlayStart = 0;

    /// Guards the queue.
    std::mutex m_lock;
    CRingBuffer m_packetQueue;
};
