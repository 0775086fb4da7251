// An address from a link, a page or a server. Its password must never get into what is shown.
#include "player/programme/ProgrammeAddress.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString typed =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QString& text : {typed, CompleteProgrammeAddress(typed, "server")}) {
        const std::optional<ProgrammeAddress> address = ParseProgrammeAddress(text);
        if (!address) continue;
        if (address->text.contains('#') || address->password != typed.section('#', 1)) std::abort();

        // This is how a lost login is made again.
        const auto again = ParseProgrammeAddress(address->text + '#' + address->password);
        if (!again || again->host != address->host || again->number != address->number) std::abort();
    }
    return 0;
}
