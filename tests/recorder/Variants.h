#pragma once

#include <gtest/gtest.h>

#include "tests/support/Picture.h"

/// A variant of the format list, for the tests that every variant has to pass.
struct Variant {
    const char* name;
    int formatIndex;
    /// The picture at the end of a recording, cursor and all.
    Picture (*lastPicture)(const std::filesystem::path& file);
    /// How like the screen that picture is at least, in dB.
    double leastPsnr;
};

const std::vector<Variant>& Variants();

inline std::string VariantName(const testing::TestParamInfo<Variant>& info) {
    return info.param.name;
}
