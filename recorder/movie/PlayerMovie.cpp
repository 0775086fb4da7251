#include "recorder/movie/PlayerMovie.h"

asm(".pushsection .rodata\n"
    "kPlayerMovieBegin: .incbin \"" PLAYER_MOVIE
    "\"\n"
    "kPlayerMovieEnd:\n"
    ".popsection");

extern "C" {
[[gnu::visibility("hidden")]] extern const std::uint8_t kPlayerMovieBegin[];
[[gnu::visibility("hidden")]] extern const std::uint8_t kPlayerMovieEnd[];
}

ByteView PlayerMovieTags() {
    // The header, FileAttributes and SetBackgroundColor; then ShowFrame and End.
    constexpr std::size_t kHeadBytes = 32;
    constexpr std::size_t kTailBytes = 4;
    const ByteView movie(kPlayerMovieBegin, kPlayerMovieEnd);
    return movie.subspan(kHeadBytes, movie.size() - kHeadBytes - kTailBytes);
}
