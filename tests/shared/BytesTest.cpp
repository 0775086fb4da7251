/*
 * Writes, patches and reads back one buffer to pin down field widths and byte order, then converts
 * text to and from code page 936.
 */
#include <gtest/gtest.h>

#include "shared/ByteReader.h"
#include "shared/ByteWriter.h"
#include "shared/CodePage.h"
#include "tests/support/Files.h"

TEST(Bytes, FieldsHaveTheirWidthAndOrder) {
    Bytes bytes;
    CByteWriter out(bytes);
    out.U16Le(0x0102).U24Be(0).U32Le(0x06070809).FixedText("abc", 2).FixedText("d", 3);
    // Offset 2 is where the U24 begins, behind the two bytes of the U16.
    out.PatchU24Be(2, 0x030405);
    ASSERT_EQ(bytes, FromHex("0201 030405 09080706 6162 640000"));

    CByteReader in(bytes);
    EXPECT_EQ(in.U16Le(), 0x0102);
    EXPECT_EQ(in.U24Be(), 0x030405U);
    EXPECT_EQ(in.U32Le(), 0x06070809U);
    // The two text fields adjoin as 61 62 64 00 00, so the read runs through both up to the first
    // zero.
    EXPECT_EQ(in.ZeroEndedText(), "abd");
    EXPECT_TRUE(in.Ok());
    // One byte is left, too few for a U16.
    EXPECT_EQ(in.U16Be(), 0);
    EXPECT_FALSE(in.Ok());
}

TEST(CodePage, ConvertsBothWaysAndMarksWhatItCannot) {
    EXPECT_EQ(ToCodePage936("a登陆😀b"), "a\xB5\xC7\xC2\xBD?b");
    // The last B5 is a lead byte without its second byte.
    EXPECT_EQ(FromCodePage936("\xB5\xC7\xC2\xBD\xB5"), "登陆?");
}
