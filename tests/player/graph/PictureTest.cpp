/*
 * Checks how a picture is fitted into an area and how it is scaled, with Qt's smooth scaling as
 * the yardstick and a band of rows compared with the whole.
 */
#include <gtest/gtest.h>

#include "player/graph/AreaScaler.h"
#include "player/graph/GraphPlayer.h"

TEST(FitVideo, KeepsTheShapeAndCentres) {
    EXPECT_EQ(FitVideo({1024, 768}, {0, 0, 800, 400}), QRect(133, 0, 533, 400));
    EXPECT_EQ(FitVideo({1024, 768}, {0, 0, 800, 600}), QRect(0, 0, 800, 600));
    // The width decides here: 800 * 300 / 400 = 600, and half of the spare 101 rows, rounded down,
    // puts the top at 20 + 50.
    EXPECT_EQ(FitVideo({400, 300}, {10, 20, 800, 701}), QRect(10, 70, 800, 600));
}

TEST(AreaScaler, ShrinksAsQtDoesAndBandsFitTogether) {
    QImage picture(97, 61, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * y % 256, x % 2 * 255, y * 4));

    for (const QSize size : {QSize(97, 61), QSize(40, 23), QSize(1, 1)}) {
        const QImage ours = CAreaScaler(picture.size(), size).Scale(picture, {0, size.height()});
        const QImage theirs = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_TRUE(std::equal(ours.constBits(), ours.constBits() + ours.sizeInBytes(), theirs.constBits(),
                               [](int a, int b) { return std::abs(a - b) <= 4; }))
            << size.width();
    }
    const CAreaScaler enlarger(picture.size(), {300, 200});
    // The band's end is exclusive, so 77 to 200 makes 123 rows.
    EXPECT_EQ(enlarger.Scale(picture, {77, 200}), enlarger.Scale(picture, {0, 200}).copy(0, 77, 300, 123));
}
