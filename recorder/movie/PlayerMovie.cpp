#include "recorder/movie/PlayerMovie.h"

asm(".pushsection .rodata\n"
    "kPlayerMovieBegin: .incbin \"" PLAYER_MOVIE
    "\"\n"
    "kPlayerMovieEnd:\n"
    "kPictureMovieBegin: .incbin \"" PICTURE_MOVIE
    "\"\n"
    "kPictureMovieEnd:\n"
    ".popsection");

extern "C" {
[[gnu::visibility("hidden")]] extern const std::uint8_t kPlayerMovieBegin[];
[[gnu::visibility("hidden")]] extern const std::uint8_t kPlayerMovieEnd[];
[[gnu::visibility("hidden")]] extern const std::uint8_t kPictureMovieBegin[];
[[gnu::visibility("hidden")]] extern const std::uint8_t kPictureMovieEnd[];
}

namespace {

/// A packed movie without its header, FileAttributes and SetBackgroundColor, and without its last
/// ShowFrame and End.
ByteView TagsOf(ByteView movie) {
    constexpr std::size_t kHeadBytes = 32;
    constexpr std::size_t kTailBytes = 4;
    return movie.subspan(kHeadBytes, movie.size() - kHeadBytes - kTailBytes);
}

}  // namespace

ByteView PlayerMovieTags() {
    return TagsOf(ByteView(kPlayerMovieBegin, kPlayerMovieEnd));
}

ByteView PictureMovieTags() {
    return TagsOf(ByteView(kPictureMovieBegin, kPictureMovieEnd));
}
