// The progress file of a download. Whatever loads must be a sound map, and save as it was read.
#include <algorithm>
#include <cstdlib>

#include "p2p/cache/ProgressMapCtrl.h"
#include "tests/support/swarm/MemoryFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMemoryFiles files;
    files["in"].assign(data, data + size);
    CProgressMapCtrl map;
    if (!map.LoadFile(files, "in")) return 0;
    if (!map.SaveFile(files, "out") || !AsText(files["in"]).starts_with(AsText(files["out"]))) std::abort();

    constexpr int kWidth = 640;
    int painted = 0;
    map.PaintInto([&](int left, int right, std::uint32_t) { painted += right - left; }, 0, kWidth);
    map.MarkReceived(0, map.GetTotal());
    if (painted != kWidth || !map.IsComplete()) std::abort();
    return 0;
}
