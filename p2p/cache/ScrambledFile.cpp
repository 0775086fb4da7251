#include "p2p/cache/ScrambledFile.h"

namespace {

constexpr std::uint64_t kKeyOffset = 11;
constexpr std::uint64_t kScrambledBytes = 102'400 - kKeyOffset;

/// Undoes itself.
void ScrambleHead(std::uint64_t position, ByteSpan bytes) {
    for (std::size_t i = 0; i < bytes.size() && position + i < kScrambledBytes; ++i)
        bytes[i] ^= static_cast<std::uint8_t>(position + i + kKeyOffset);
}

}  // namespace

std::size_t CScrambledFile::ReadAt(std::uint64_t position, ByteSpan out) const {
    const std::size_t count = m_file->ReadAt(position, out);
    ScrambleHead(position, out.first(count));
    return count;
}

bool CScrambledFile::WriteAt(std::uint64_t position, ByteView bytes) {
    if (position >= kScrambledBytes) return m_file->WriteAt(position, bytes);
    Bytes scrambled(bytes.begin(), bytes.end());
    ScrambleHead(position, scrambled);
    return m_file->WriteAt(position, scrambled);
}
