/*
 * Drives the SWF writer through real files in a temporary folder and compares the bytes with
 * hand-written hex, so a change of tag form, order or padding shows at once. The shape test reads
 * a tag's data without a writer, and the layout test checks plain arithmetic.
 */
#include <gmock/gmock.h>

#include "platform/posix/DiskFileSystem.h"
#include "recorder/engine/output/swf/SwfStripLayout.h"
#include "recorder/engine/output/swf/tags/SwfBitmapTag.h"
#include "recorder/engine/output/swf/tags/SwfShapeTag.h"
#include "recorder/engine/output/swf/tags/SwfWriter.h"
#include "tests/support/Files.h"

namespace {

using testing::ElementsAreArray;

// A rectangle in twips, 20 to the pixel, packed in 15-bit fields: 640 gives 12800 and 480 gives
// 9600. The last two bytes are the frame rate, 10.
const std::string kHeadOf640x480 = "78 00 06 40 00 00 12 C0 00  00 0A";
const std::string kFileAttributes = "44 11 08 00 00 00";

// Members are destroyed in reverse order, so the writer goes before the file system and the folder
// it was given.
struct SwfWriter : testing::Test {
    CTempDir dir;
    CDiskFileSystem files;
    CSwfWriter writer;
};

TEST_F(SwfWriter, AnEmptyMovieSurvivesASecondOpen) {
    EXPECT_FALSE(writer.Open(files, dir / "no/folder.swf", 640, 480, 10));
    ASSERT_TRUE(writer.Open(files, dir / "a.swf", 640, 480, 10));
    // Refused while a movie is open; the 640x480 head expected below shows that the first movie is
    // untouched.
    EXPECT_FALSE(writer.Open(files, dir / "a.swf", 16, 16, 2));
    ASSERT_TRUE(writer.Close());
    EXPECT_TRUE(writer.Close());

    EXPECT_EQ(ReadFile(dir / "a.swf"),
              FromHex("46 57 53 09 1D 00 00 00" + kHeadOf640x480 + "00 00" + kFileAttributes + "00 00"));
}

TEST_F(SwfWriter, WritesEachTagInItsForm) {
    ASSERT_TRUE(writer.Open(files, dir / "a.swf", 640, 480, 10));
    writer.SetBackgroundColor(0x010203);
    CSwfBitmapTag jpeg(1, FromHex("FF D8 AA"), SwfTagCode::DefineBitsJpeg2, 16, 16);
    writer.WriteTag(jpeg);
    CSwfBitmapTag lossless(2, FromHex("BB"), SwfTagCode::DefineBitsLossless2, 32, 16);
    writer.WriteTag(lossless);
    CSwfShapeTag shape(3, {}, 310);
    writer.WriteAndPlace(shape);
    // The depth is already taken, so this place only moves the shape: 15 and -1 pixels become 300
    // and -20 twips in 10-bit fields.
    shape.SetMatrix({15, -1});
    writer.PlaceObject(shape);
    writer.RemoveObject(310);
    writer.ShowFrame();
    writer.WriteSoundStreamHead(1102);
    writer.WriteSoundStreamBlock(FromHex("CC"), 1102, 0, writer.FrameCount());
    ASSERT_TRUE(writer.Close());

    EXPECT_EQ(ReadFile(dir / "a.swf"),
              FromHex("46 57 53 09 83 00 00 00" + kHeadOf640x480 + "01 00" + kFileAttributes +
                      "43 02 01 02 03"
                      "7F 05 09 00 00 00  01 00 FF D9 FF D8 FF D8 AA"
                      "3F 09 08 00 00 00  02 00 05 20 00 10 00 BB"
                      "3F 08 08 00 00 00  03 00 08 00 00 00 00 00"
                      "BF 06 06 00 00 00  06 36 01 03 00 00"
                      "BF 06 07 00 00 00  05 36 01 14 96 7D 80"
                      "3F 07 02 00 00 00  36 01"
                      "40 00"
                      "46 0B 06 26 4E 04 00 00"
                      "FF 04 05 00 00 00  4E 04 00 00 CC"
                      "00 00"));
}

TEST(SwfShape, PacksItsRecordsWithoutBitsForAbsentStyles) {
    CSwfShapeTag shape(7, {0, 0, 16, 16}, 1);
    shape.AddBitmapFill(6, SwfFillType::Repeating, {0, 0, 16, 16}, {0, 0, 16, 16});
    shape.ChangeStyle(1, 1, 0, Point{});
    shape.AddStraightEdge(-16, 0);

    // The style change flags a line style, but the line index is 0 bits wide, so no bits follow
    // for it.
    EXPECT_THAT(shape.GetData(), ElementsAreArray(FromHex("3F 08 1B 00 00 00  07 00  50 00 A0 00 0A 00"
                                                          "01 40 06 00 D9 40 00 05 00 00 00  00  10"
                                                          "3C 25 C6 C0 00 00")));
}

TEST(SwfStripLayout, NoBitmapIsTallerThanThePlayerCanDraw) {
    EXPECT_EQ(SwfBlockGrid(32), (SwfGrid{16, 16}));
    EXPECT_EQ(SwfBlockGrid(1000), (SwfGrid{16, 500}));
    EXPECT_EQ(SwfBlockGrid(5744), (SwfGrid{16, 2872}));
    // Two columns would need 2873 rows, one more than above, so a third is added: 5745 / 3 = 1915.
    EXPECT_EQ(SwfBlockGrid(5745), (SwfGrid{24, 1915}));
    EXPECT_EQ(SwfCellGrid(5), (SwfGrid{16, 80}));
    // One column would be 181 * 16 = 2896 tall; two hold 91 rows, 1456.
    EXPECT_EQ(SwfCellGrid(181), (SwfGrid{32, 1456}));
}

}  // namespace
