/*
 * Plays KZS2 packets through the built driver library, by the messages that its entry point takes,
 * and turns the result into pictures that tests can compare. ffprobe tells where each packet lies
 * in the AVI file, the bytes are cut from the file itself, and one player decodes them in order
 * into a buffer that it keeps. A second path leaves reading and decoding to a GStreamer pipeline
 * and picks up the PNG that it writes.
 */
#include "tests/support/Kzs2Player.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <sstream>

#include "shared/ByteReader.h"
#include "tests/support/Files.h"
#include "tests/support/Media.h"
#include "tests/support/Process.h"

namespace {

DriverEntry LoadDriver() {
    void* library = dlopen(BIN_DIR "/Talvin/codec/KZS1.so", RTLD_NOW);
    void* entry = library ? dlsym(library, "DriverProc") : nullptr;
    if (!entry) {
        std::fprintf(stderr, "%s\n", dlerror());
        std::abort();
    }
    return reinterpret_cast<DriverEntry>(entry);
}

int ProbeNumber(const std::filesystem::path& file, const std::string& entry) {
    return std::atoi(Probe(file, entry).c_str());
}

}  // namespace

CKzs2Player::CKzs2Player(int width, int height, int depth) {
    // The instance is still 0 in this first message; the answer is what all later messages carry,
    // so opening has to come before Begin.
    m_instance = Send(DRV_OPEN);
    // When it is refused, so is every packet.
    std::ignore = Begin(width, height, depth);
}

CKzs2Player::~CKzs2Player() {
    Send(DRV_CLOSE);
}

std::intptr_t CKzs2Player::Send(unsigned message, const void* parameter1, const void* parameter2) const {
    // Loaded at the first message and shared by all players; the library is never closed, so the
    // entry point stays valid.
    static const DriverEntry driver = LoadDriver();
    return driver(m_instance, nullptr, message, reinterpret_cast<std::intptr_t>(parameter1),
                  reinterpret_cast<std::intptr_t>(parameter2));
}

bool CKzs2Player::Begin(int width, int height, int depth) {
    const BITMAPINFOHEADER input;
    const BITMAPINFOHEADER output{
        .biWidth = width, .biHeight = height, .biBitCount = static_cast<std::uint16_t>(depth)};
    if (Send(ICM_DECOMPRESS_BEGIN, &input, &output) != ICERR_OK) return false;
    // Reached only once the driver has agreed, so a refused format leaves the former buffer and
    // view as they were.
    m_frame = FrameView::Allocate(m_storage, width, std::abs(height), depth);
    // A positive height means rows stored bottom-up, as in Windows bitmaps, so the view is turned
    // over to read top-down. With -240 the buffer is already top-down and 240 rows are allocated
    // just the same.
    if (height > 0) m_frame = m_frame.Flipped();
    return true;
}

bool CKzs2Player::Decode(ByteView packet) {
    const BITMAPINFOHEADER input{.biSizeImage = static_cast<std::uint32_t>(packet.size())};
    // The driver writes straight into the storage that m_frame looks at, which is why Shown needs
    // no copy step after a packet.
    const ICDECOMPRESS request{.lpbiInput = &input, .lpInput = packet.data(), .lpOutput = m_storage.data()};
    return Send(ICM_DECOMPRESS, &request) == ICERR_OK;
}

std::vector<Kzs2Sample> ReadKzs2Samples(const std::filesystem::path& avi) {
    const Bytes file = ReadFile(avi);
    std::istringstream lines(Execute({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                      "packet=dts,dts_time,size,pos,flags", "-of", "default=nw=1:nk=1", avi})
                                 .out);
    std::vector<Kzs2Sample> samples;
    Kzs2Sample sample;
    std::size_t size = 0, position = 0;
    // The reads must keep the order in which ffprobe prints the fields, as the output carries
    // values without names.
    for (std::string flags; lines >> sample.frame >> sample.seconds >> size >> position >> flags;) {
        CByteReader in(file);
        in.Skip(position);
        const ByteView packet = in.Take(size);
        sample.packet.assign(packet.begin(), packet.end());
        sample.key = flags.starts_with('K');
        if (!packet.empty()) samples.push_back(sample);
    }
    return samples;
}

Picture DecodeKzs2Picture(const std::filesystem::path& avi, double seconds) {
    const std::vector<Kzs2Sample> samples = ReadKzs2Samples(avi);
    // An empty picture would pass every check of what it lacks.
    if (samples.empty()) {
        ADD_FAILURE() << "No KZS2 samples in " << avi;
        return {};
    }
    CKzs2Player player(ProbeNumber(avi, "stream=width"), ProbeNumber(avi, "stream=height"));
    for (const Kzs2Sample& sample : samples) {
        // Relies on samples coming in order of time. One that starts exactly at the asked time is
        // still decoded.
        if (sample.seconds > seconds) break;
        if (!player.Decode(sample.packet)) {
            ADD_FAILURE() << "Our decoder refuses a sample at " << sample.seconds << " s of " << avi;
            return {};
        }
    }
    return player.Shown();
}

Picture DecodeKzs2InGStreamer(const std::filesystem::path& avi) {
    const CTempDir folder;
    const std::filesystem::path png = folder / "first.png";
    // The variables go through env because no shell reads the command. Leak detection is off so
    // that leaks reported in the GStreamer process cannot turn its exit code into a failure. The
    // snapshot setting ends the stream after one picture, which lets the pipeline finish by
    // itself.
    const Outcome decoded = Execute({"env",
                                     SanitizerPreload(),
                                     "ASAN_OPTIONS=detect_leaks=0",
                                     "GST_PLUGIN_PATH=" BIN_DIR "/Talvin/codec",
                                     "gst-launch-1.0",
                                     "-q",
                                     "filesrc",
                                     "location=" + avi.string(),
                                     "!",
                                     "avidemux",
                                     "!",
                                     "kzs2dec",
                                     "!",
                                     "videoconvert",
                                     "!",
                                     "pngenc",
                                     "snapshot=true",
                                     "!",
                                     "filesink",
                                     "location=" + png.string()});
    if (decoded.exitCode != 0 || !std::filesystem::exists(png)) return {};
    return DecodePicture(png);
}
