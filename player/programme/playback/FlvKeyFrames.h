#pragma once

#include <cstdint>
#include <optional>

class CWebDownload;

/// Where the key frame nearest to that time begins, among those that have arrived.
/// Nothing when there is none, or the download is no FLV file.
std::optional<std::int64_t> FindKeyFrame(const CWebDownload& download, std::int64_t milliseconds);
