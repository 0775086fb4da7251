// pack_movie COMPILED PACKED: rewrites the compiler's movie as the one that Orvex embeds, of version 9
// and with nothing but the code between a head and a tail of known sizes.

#include <fstream>
#include <iostream>
#include <iterator>

#include "platform/posix/DiskFileSystem.h"
#include "recorder/engine/output/swf/tags/SwfWriter.h"
#include "recorder/movie/pack/SwfReader.h"
#include "shared/ByteReader.h"

namespace {

constexpr int kStageWidth = 550;
constexpr int kStageHeight = 400;
constexpr int kFps = 12;
constexpr std::uint32_t kWhite = 0xFFFFFF;

void WriteTag(CSwfWriter& writer, SwfTagCode code, ByteView body) {
    Bytes tag;
    LongTag(tag, code, body.size()).Append(body);
    writer.Write(tag);
}

/// One scene from the first frame on, and no frame labels.
Bytes SceneData() {
    Bytes body;
    CByteWriter(body).U8(1).U8(0).Text("场景 1").U8(0).U8(0);
    return body;
}

/// The code of a DoABC tag without its name, marked to be run at first use.
Bytes NamelessCode(ByteView compiled) {
    constexpr std::uint32_t kLazyInitialize = 1;
    CByteReader in(compiled);
    in.Skip(sizeof kLazyInitialize);
    in.ZeroEndedText();
    Bytes body;
    CByteWriter(body).U32Le(kLazyInitialize).U8(0).Append(in.Rest());
    return body;
}

bool Pack(const SwfMovie& compiled, const std::filesystem::path& path) {
    CDiskFileSystem files;
    CSwfWriter writer;
    if (!writer.Open(files, path, kStageWidth, kStageHeight, kFps)) return false;
    writer.SetBackgroundColor(kWhite);
    WriteTag(writer, SwfTagCode::DefineSceneAndFrameLabelData, SceneData());
    for (const SwfTag& tag : compiled.tags) {
        if (tag.code == SwfTagCode::DoAbc) WriteTag(writer, tag.code, NamelessCode(tag.body));
        if (tag.code == SwfTagCode::SymbolClass) WriteTag(writer, tag.code, tag.body);
    }
    writer.ShowFrame();
    return writer.Close();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pack_movie COMPILED PACKED\n";
        return EXIT_FAILURE;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const Bytes file(std::istreambuf_iterator<char>(in), {});
    const std::optional<SwfMovie> compiled = ReadSwf(file);
    if (!compiled || !Pack(*compiled, argv[2])) {
        std::cerr << "pack_movie: cannot make " << argv[2] << " from " << argv[1] << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
