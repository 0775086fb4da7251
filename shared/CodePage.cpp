#include "shared/CodePage.h"

#include <iconv.h>

#include "shared/Handle.h"

namespace {

constexpr char kUtf8[] = "UTF-8";
constexpr char kCodePage936[] = "GBK";
// The euro sign is one byte in the code page and three in UTF-8.
constexpr std::size_t kWorstGrowth = 3;

std::size_t Utf8SequenceLength(std::string_view text) {
    std::size_t length = 1;
    while (length < text.size() && (text[length] & 0xC0) == 0x80) ++length;
    return length;
}

std::string Convert(std::string_view text, const char* from, const char* to) {
    iconv_t opened = iconv_open(to, from);
    if (opened == reinterpret_cast<iconv_t>(-1)) return std::string(text);
    const Handle<void, iconv_close> converter(opened);

    std::string result(text.size() * kWorstGrowth, '\0');
    char* in = const_cast<char*>(text.data());
    char* out = result.data();
    std::size_t inLeft = text.size();
    std::size_t outLeft = result.size();
    while (inLeft > 0 && iconv(opened, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
        const std::size_t skipped = from == kUtf8 ? Utf8SequenceLength({in, inLeft}) : 1;
        in += skipped;
        inLeft -= skipped;
        *out++ = '?';
        --outLeft;
    }
    result.resize(result.size() - outLeft);
    return result;
}

}  // namespace

std::string ToCodePage936(std::string_view utf8) {
    return Convert(utf8, kUtf8, kCodePage936);
}

std::string FromCodePage936(std::string_view text) {
    return Convert(text, kCodePage936, kUtf8);
}
