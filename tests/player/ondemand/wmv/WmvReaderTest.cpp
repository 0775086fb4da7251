/*
 * Runs the WMV reader over files made in memory or by a simulated recorder and checks the header
 * and packets it hands out. The reader works on its own while the test's thread answers its seeks,
 * pushes file data into the stream and takes packets off the queue. Both sides meet in the stream,
 * the queue and a clock that the test controls, so a test can starve, block or release the reader
 * at a chosen point. The packets are then compared with hand-made lists or with what ffmpeg and
 * ffprobe say of the same file.
 */
#include <gmock/gmock.h>

#include <future>

#include "platform/libav/asf/AsfWriter.h"
#include "platform/posix/DiskFileSystem.h"
#include "player/ondemand/wmv/WmvP2PReader.h"
#include "shared/ByteReader.h"
#include "tests/support/Media.h"
#include "tests/support/Process.h"
#include "tests/support/recording/Lesson.h"
#include "tests/support/recording/SimulatedRecorder.h"

namespace {

using testing::ElementsAre;
using testing::FieldsAre;

constexpr int kKey = 0x89, kVideo = 0x68, kAudio = 0x7B;

struct Packet {
    int sequence = 0;
    int type = 0;
    std::uint32_t timeMs = 0;
    Bytes data;
};

// Takes a packet apart: 12 bytes of header, then data. The length field leaves out the first 4
// bytes, hence the size less 4.
Packet Parse(ByteView bytes) {
    CByteReader in(bytes);
    EXPECT_EQ(in.U16Le(), bytes.size() - 4);
    // Braced initialisers run from left to right, so the sequence byte is read before the type
    // byte.
    Packet packet = {.sequence = in.U8(), .type = in.U8()};
    EXPECT_EQ(in.U32Le(), 1);
    packet.timeMs = in.U32Le();
    CByteWriter(packet.data).Append(in.Rest());
    return packet;
}

/// Races ahead by `step` at every look, or stands where a test puts it.
struct CSharedClock final : CClock {
    // Starts 256 ms before the 32-bit counter wraps, so that time differences are tested across
    // zero: one step of 60,000 gives 59,744.
    mutable std::atomic<std::uint32_t> now = 0xFFFF'FF00;
    std::atomic<std::uint32_t> step = 60'000;

    std::uint32_t GetTickCount() const override { return now += step; }
};

struct TestSample {
    int stream = 0;
    int timeMs = 0;
    std::size_t size = 0;
    bool key = false;
};

WmStreamConfig VideoStream(int number, std::size_t codecBytes = 0) {
    // The width tells the streams apart in the header: 16 for stream 1, 48 for stream 3.
    return {.number = number,
            .format = WmVideoFormat{FourCc("WMV3"), 16 * number, 16, 24, 0, {}, Bytes(codecBytes, 1)}};
}

WmStreamConfig AudioStream(int number, std::size_t codecBytes = 0) {
    return {.number = number, .format = WmAudioFormat{0x161, 1, 8000, 1000, 100, 16, Bytes(codecBytes, 2)}};
}

/// The test's thread plays the data pump, over a file that has fully arrived.
class WmvReader : public testing::Test {
protected:
    void MakeFile(const std::vector<WmStreamConfig>& streams, const std::vector<TestSample>& samples) {
        const CTempDir dir;
        const std::unique_ptr<CFile> file = CDiskFileSystem().Create(dir / "a.wmv");
        CAsfWriter asf;
        ASSERT_TRUE(asf.Begin(*file, streams));
        for (const TestSample& sample : samples)
            asf.Add({sample.stream, sample.timeMs * 1ms, sample.key, Bytes(sample.size, sample.stream)});
        ASSERT_TRUE(asf.Finish());
        // The file is kept in memory because its folder lasts only as long as this call.
        m_file = ReadFile(dir / "a.wmv");
    }

    void Start(std::uint32_t startMs = 0, const std::string& name = "") {
        m_packets.clear();
        m_header.clear();
        // m_position keeps its value from an earlier run; it moves only when Feed answers the seek
        // that the reader asks for.
        m_stream.SetSize(std::ssize(m_file));
        m_reader.Start(name, startMs);
    }

    void Feed() {
        // A seek is answered before any data is pushed, so that the next chunk comes from the new
        // position.
        if (const std::optional<int> position = m_stream.PendingSeek()) {
            m_position = *position;
            m_stream.OnSeekDone(*position);
        }
        // Stops when the stream is full, since PushData must succeed; the next call goes on from
        // m_position.
        while (m_position < m_file.size() && m_stream.HasSpace(4100)) {
            const ByteView rest = ByteView(m_file).subspan(m_position);
            const ByteView chunk = rest.first(std::min<std::size_t>(rest.size(), 4096));
            ASSERT_TRUE(m_stream.PushData(chunk));
            m_position += chunk.size();
        }
    }

    void TakePackets() {
        // The first packet of a run is the header, which Parse could not read, so it is kept
        // apart.
        if (m_header.empty() && m_reader.PopPacket(m_header, 64'000) == 0) return;
        for (Bytes bytes; m_reader.PopPacket(bytes, 64'000) > 0; bytes.clear())
            m_packets.push_back(Parse(bytes));
    }

    void PumpUntil(const std::function<bool()>& condition) {
        ASSERT_TRUE(WaitUntil([&] {
            // Tested before the last feeding and taking, so that packets queued just before the
            // reader ended are still collected.
            const bool done = condition();
            Feed();
            TakePackets();
            return done;
        }));
    }

    void ReadAll(std::uint32_t startMs = 0, const std::string& name = "") {
        Start(startMs, name);
        PumpUntil([&] { return m_reader.IsEnded(); });
    }

    Bytes m_file;
    std::size_t m_position = 0;
    CSharedClock m_clock;
    CP2PStream m_stream;
    // Declared after the stream and the clock it works with, so it is destroyed before them.
    CWmvP2PReader m_reader{m_stream, m_clock};
    Bytes m_header;
    std::vector<Packet> m_packets;
};

/// The samples of one kind put together again, in ffprobe's words: time, then "K_" for a key frame.
struct Track {
    std::string samples;
    std::string data;
};

Track Reassemble(const std::vector<Packet>& packets, bool audio, std::uint32_t startMs) {
    Track track;
    // The first packet of a track carries a time of 10 and later ones the time since the one
    // before, so a start of 5000 counts from 4990.
    std::int64_t timeMs = std::int64_t{startMs} - 10;
    for (const Packet& packet : packets) {
        if ((packet.type == kAudio) != audio) continue;
        track.data += AsText(packet.data);
        timeMs += packet.timeMs;
        // 0xF1 opens a sample; the pieces that follow, 0xF2 and on, only add data.
        if (packet.sequence == 0xF1)
            track.samples += std::to_string(timeMs) + (packet.type == kVideo ? "\n__\n" : "\nK_\n");
    }
    return track;
}

TEST_F(WmvReader, ARecordingBecomesItsHeaderAndEveryOneOfItsSamples) {
    CSimulatedRecorder recorder;
    RecordingRequest request = recorder.Request(kWmvScreen);
    recorder.screen.Show(Slide(1, 640, 480));
    ASSERT_EQ(recorder.Start(request), StartResult::Started);
    for (int step = 0; step < 20; ++step) {
        recorder.screen.Show(Photograph({step * 3, 0, 160, 120}));
        recorder.Run(100ms);
    }
    recorder.session.Stop();
    m_file = ReadFile(request.path);
    ReadAll();

    // 4 bytes of frame header, 40 of picture format with 4 of codec data, then 18 of sound format
    // with 10 of codec data. The 2C and 0A00 below state the 44 and the 10.
    ASSERT_EQ(m_header.size(), 4 + 44 + 28);
    EXPECT_THAT(ByteView(m_header).first(44),
                testing::ElementsAreArray(FromHex("4800 17 6B 2C000000 80020000 E0010000 0100 2000 574D5632"
                                                  "00C01200 0A000000 E0930400 00000000 00000000")));
    EXPECT_THAT(ByteView(m_header).subspan(48, 18),
                testing::ElementsAreArray(FromHex("6101 0100 112B0000 B80B0000 8B00 1000 0A00")));
    EXPECT_NEAR(m_reader.GetDuration(), 1000 * DurationSeconds(request.path), 150);

    for (const std::string stream : {"v:0", "a:0"}) {
        const bool audio = stream == "a:0";
        // The first sound packet says 10 whatever its time in the file, so sound is counted from 0
        // and not from the start of the pictures.
        const Track track = Reassemble(m_packets, audio, audio ? 0 : m_reader.GetPlayStart());
        const Command copy = {"ffmpeg", "-i",   request.path, "-map", "0:" + stream,
                              "-c",     "copy", "-f",         "data", "-"};
        // Compared as a bool, so a failure prints the stream's name and not the raw bytes.
        EXPECT_TRUE(track.data == Execute(copy).out) << stream;
        EXPECT_EQ(track.samples, Probe(request.path, "packet=dts,flags", stream) + "\n");
    }
}

TEST_F(WmvReader, CutsLongSamplesAndKeepsOnlyTheFirstStreamOfEachKind) {
    // Streams 3 and 4 come second of their kind and must vanish. The 8-byte sample, the one that
    // goes back to 5200 and the one of exactly 32,000 bytes are the edge cases.
    MakeFile({VideoStream(1), AudioStream(2), VideoStream(3), AudioStream(4)}, {{1, 5000, 70'000, true},
                                                                                {3, 5000, 50, true},
                                                                                {4, 5000, 100},
                                                                                {2, 5020, 100},
                                                                                {1, 5100, 8},
                                                                                {2, 5120, 100},
                                                                                {1, 5300, 9},
                                                                                {1, 5200, 32'000}});
    ReadAll();
    EXPECT_EQ(m_reader.GetPlayStart(), 5000);
    EXPECT_EQ(m_header.at(8), 16) << "the width of the stream whose samples follow";
    // 70,000 bytes become 32,000 + 32,000 + 6,000. The 8-byte sample at 5100 gives no packet but
    // still moves the time on, so 5300 comes out as 200. The sample at 5200 lies before that and
    // gets 0, not a negative time, and its 32,000 bytes need no second piece.
    EXPECT_THAT(
        m_packets,
        ElementsAre(FieldsAre(0xF1, kKey, 10, Bytes(32'000, 1)), FieldsAre(0xF2, kVideo, 0, Bytes(32'000, 1)),
                    FieldsAre(0xF3, kVideo, 0, Bytes(6'000, 1)), FieldsAre(0xF1, kAudio, 10, Bytes(100, 2)),
                    FieldsAre(0xF1, kAudio, 100, Bytes(100, 2)), FieldsAre(0xF1, kVideo, 200, Bytes(9, 1)),
                    FieldsAre(0xF1, kVideo, 0, Bytes(32'000, 1))));
}

TEST_F(WmvReader, TheHeaderCutsLongCodecDataAndSaysSo) {
    MakeFile({VideoStream(1, 5000), AudioStream(2, 100)}, {{1, 0, 100, true}});
    ReadAll();
    // The 5000 bytes of video codec data are cut to 1640, which with the 40 of the format makes
    // 1680; the 100 of audio are cut to 40. The size fields must state the cut lengths, or the
    // sound format would be looked for in the wrong place.
    ASSERT_EQ(m_header.size(), 4 + 1680 + 18 + 40);
    const auto fieldAt = [&](std::size_t at) { return CByteReader(ByteView(m_header).subspan(at)).U16Le(); };
    EXPECT_EQ(fieldAt(4), 1680);
    EXPECT_EQ(fieldAt(4 + 24), 15) << "the frame rate of a file that tells none";
    EXPECT_EQ(fieldAt(4 + 1680 + 16), 40);
}

TEST_F(WmvReader, KeepsThePaceOfThePictures) {
    MakeFile({VideoStream(1)}, {{1, 5000, 20, true}, {1, 6000, 20}, {1, 7000, 20}, {1, 8000, 20}});
    m_clock.step = 0;
    Start();
    // With the clock standing still the reader gives the pictures at 5000 and 6000 and then waits;
    // each further second lets one more through. After the fourth it needs another second before
    // it ends.
    for (const std::size_t due : {2, 3, 4}) {
        PumpUntil([&] { return m_packets.size() >= due; });
        EXPECT_FALSE(
            WaitUntil([&] { return TakePackets(), m_packets.size() > due || m_reader.IsEnded(); }, 50ms));
        m_clock.now += 1000;
    }
    PumpUntil([&] { return m_reader.IsEnded(); });
}

TEST_F(WmvReader, AFullQueueHoldsItBackAndALaterStartSeeksToAKeyFrame) {
    std::vector<TestSample> samples(100);
    for (int second = 0; second < 100; ++second)
        samples[second] = {1, second * 1000, 30'000, second % 10 == 0};
    MakeFile({VideoStream(1)}, samples);
    Start();
    // Feeds without taking packets: the whole file goes in, yet the reader cannot end until the
    // queue is emptied.
    ASSERT_TRUE(WaitUntil([&] { return Feed(), m_position == m_file.size(); }));
    EXPECT_FALSE(WaitUntil([&] { return m_reader.IsEnded(); }, 100ms));
    PumpUntil([&] { return m_reader.IsEnded(); });
    EXPECT_EQ(m_packets.size(), 100);

    ReadAll(75'000);
    // Key frames come every ten seconds, so a start at 75 s goes back to 70 s and leaves samples
    // 70 to 99, 30 packets.
    EXPECT_EQ(m_reader.GetPlayStart(), 70'000);
    EXPECT_EQ(m_packets.size(), 30);
}

TEST_F(WmvReader, WhatItCannotReadGivesNoPacket) {
    // ReadAll also waits for the end, so a refused file must end the reader and not leave it
    // hanging.
    const auto isRefused = [&](const std::string& name) { return ReadAll(0, name), m_header.empty(); };
    MakeFile({VideoStream(1)}, {{1, 0, 100, true}});
    EXPECT_FALSE(isRefused("htt"));
    EXPECT_TRUE(isRefused("HTTP://host/a.wmv"));
    m_file.resize(100);
    EXPECT_TRUE(isRefused(""));
    m_file.assign(50'000, 0xAB);
    EXPECT_TRUE(isRefused(""));
    MakeFile({AudioStream(1)}, {{1, 0, 100}});
    EXPECT_TRUE(isRefused(""));
}

TEST_F(WmvReader, StopEndsEveryWait) {
    MakeFile({VideoStream(1)}, {{1, 0, 100, true}, {1, 60'000, 100}});
    m_clock.step = 0;
    const auto awaitSeek = [&] {
        ASSERT_TRUE(WaitUntil([&] { return m_stream.PendingSeek().has_value(); }));
    };
    // The reader is held in turn by an unanswered seek, by missing data after an answered one, and
    // by a clock that never reaches the second sample's time. The same reader starts again each
    // time, so Stop must leave it fit for that.
    const std::function<void()> waits[] = {
        awaitSeek,
        [&] { awaitSeek(), m_stream.OnSeekDone(0); },
        [&] { PumpUntil([&] { return m_packets.size() == 2; }); },
    };
    for (const auto& reachWait : waits) {
        Start();
        reachWait();
        m_reader.Stop();
        EXPECT_TRUE(m_reader.IsEnded());
        EXPECT_EQ(m_reader.GetDuration(), 0);
        EXPECT_FALSE(m_stream.PendingSeek());
        EXPECT_FALSE(m_stream.HasSpace(1));
    }
}

TEST_F(WmvReader, TheStreamSeeksFromWhatWasReadAndEndsWhereTheDataEnds) {
    m_stream.SetSize(100);
    m_stream.Open();
    const auto read = [&](std::size_t count) {
        Bytes bytes(count);
        bytes.resize(m_stream.Read(bytes));
        return std::string(AsText(bytes));
    };
    const auto seekOn = [&](int offset, int expected, int answer) {
        // Seek blocks until OnSeekDone, so it runs on another thread while this one plays the
        // pump.
        auto seek =
            std::async(std::launch::async, [&] { return m_stream.Seek(offset, CWmStream::Origin::Current); });
        EXPECT_TRUE(WaitUntil([&] { return m_stream.PendingSeek() == expected; }));
        m_stream.OnSeekDone(answer);
        return seek.get();
    };
    ASSERT_TRUE(m_stream.PushData(AsBytes("ab")) && m_stream.PushData(AsBytes("cdef")));
    EXPECT_EQ(read(3), "abc");
    // Six bytes have arrived but three were read, so the target is 3 + 10 = 13. A negative answer
    // fails the seek and keeps the buffered data, as the next read shows.
    EXPECT_EQ(seekOn(10, 13, -2), std::nullopt);
    EXPECT_EQ(read(1), "d");
    // A seek that succeeds drops the unread "ef"; the next read starts with "xy".
    EXPECT_EQ(seekOn(10, 14, 14), 14);
    ASSERT_TRUE(m_stream.PushData(AsBytes("xy")));
    m_stream.SetEndOfData();
    // The end of the data cuts the read short, though the stated size is 100.
    EXPECT_EQ(read(5), "xy");
}

}  // namespace
