/*
 * Takes a raw container apart: the constructor reads the head and the index, then ReadRecords
 * walks the records to the end of the file. Tiles gather until a cursor record closes their frame,
 * which goes to the player as one packet. The sound records are joined into one MP3 stream, which
 * DecodedSound decodes when asked.
 */
#include "tests/recorder/formats/RawRecording.h"

#include <gtest/gtest.h>

#include "shared/ByteReader.h"
#include "shared/ByteWriter.h"
#include "tests/support/Files.h"
#include "tests/support/Kzs2Player.h"

namespace {

enum RecordType { kDeltaTile = 100, kCursor = 101, kSound = 102, kKeyTile = 108 };

constexpr std::size_t kBoxBytes = 8;

/// The decoder takes AVI packets, which hold the same tiles and cursor behind other headers.
void Decode(CKzs2Player& player, bool key, const std::vector<ByteView>& tiles, ByteView cursor) {
    constexpr int kDeltaFrame = 0x20;
    // The low bits count the tiles beside the flag: a delta frame with three of them starts with
    // 0x23.
    Bytes packet = {static_cast<std::uint8_t>(key ? 0 : kDeltaFrame)};
    CByteWriter out(packet);
    for (const ByteView tile : tiles) {
        // Nothing but a box, so nothing to draw; the record still counts in tileRecords and can
        // carry the frame's count.
        if (tile.size() == kBoxBytes) continue;
        out.U16Le(2 + tile.size()).Append(tile);
        ++packet[0];
    }
    out.Append(cursor);
    EXPECT_TRUE(player.Decode(packet));
}

void ReadRecords(CByteReader& in, CKzs2Player& player, RawRecording& raw, const RawRecording::Look& look) {
    RawRecording::Frame frame;
    std::vector<ByteView> tiles;
    int frames = 0;
    while (in.Remaining() > 0) {
        // Begun anew until a tile arrives, so that sound between two frames moves the position
        // along.
        if (tiles.empty()) frame = {.position = static_cast<std::uint32_t>(in.Position()), .first = frames};
        const std::size_t length = in.U16Le();
        const int type = in.U8();
        const int count = in.U8();
        const ByteView body = in.Take(length);
        ASSERT_TRUE(in.Ok());
        if (type == kSound) {
            ASSERT_EQ(count, 1);
            if (raw.mp3.empty()) raw.framesBeforeSound = frames;
            CByteWriter(raw.mp3).Append(body.subspan(1));
        } else if (type == kCursor) {
            frame.tileRecords = static_cast<int>(tiles.size());
            frame.cursorBytes = length;
            raw.frames.push_back(frame);
            Decode(player, frame.key, tiles, body);
            if (look) look(frame, player.Shown());
            frames += frame.count;
            tiles.clear();
        } else {
            ASSERT_TRUE(type == kKeyTile || type == kDeltaTile) << type;
            ASSERT_EQ(frame.count, 0) << "Only the last tile has the count";
            frame.key = type == kKeyTile;
            frame.count = count;
            tiles.push_back(body);
        }
    }
    EXPECT_TRUE(tiles.empty()) << "The file ends inside a frame";
}

}  // namespace

RawRecording::RawRecording(const std::filesystem::path& file, const Look& look) {
    const Bytes bytes = ReadFile(file);
    CByteReader in(bytes);
    EXPECT_EQ(in.FixedText(2), "KR");
    const std::size_t firstRecord = in.U16Le();
    fps = in.U8();
    in.Skip(3);
    durationMs = in.U32Le();
    in.Skip(2);
    const std::size_t indexOffset = in.U16Le();
    in.Skip(8);
    const int width = static_cast<int>(in.U32Le());
    const int height = static_cast<int>(in.U32Le());

    in = CByteReader(bytes);
    // The reader is back at 0 here, so that the positions of frames count from the start of the
    // file.
    CByteWriter(head).Append(in.Take(indexOffset));
    CByteReader entries(in.Take(firstRecord - indexOffset));
    // The loop below ends at the first zero. A full index has none, and ends when the reader runs
    // out and gives 0.
    entries.Skip(4);
    while (const std::uint32_t position = entries.U32Le()) index.push_back(position);

    CKzs2Player player(width, height);
    ReadRecords(in, player, *this, look);
    lastPicture = player.Shown();
}

Sound RawRecording::DecodedSound() const {
    const CTempDir dir;
    WriteFile(dir / "sound.mp3", mp3);
    return DecodeSound(dir / "sound.mp3");
}
