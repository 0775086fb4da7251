/*
 * Fits 4:3 video into three areas: a height of 400 allows 400 * 4 / 3 = 533 of width.
 */
#include <gtest/gtest.h>

#include "player/graph/GraphPlayer.h"

TEST(FitVideo, KeepsTheShapeAndCentres) {
    EXPECT_EQ(FitVideo({1024, 768}, {0, 0, 800, 400}), QRect(133, 0, 533, 400));
    EXPECT_EQ(FitVideo({1024, 768}, {0, 0, 800, 600}), QRect(0, 0, 800, 600));
    EXPECT_EQ(FitVideo({400, 300}, {10, 20, 800, 701}), QRect(10, 70, 800, 600));
}
