#pragma once

// The packets of a live stream are FLV tags, each with its trailer. Their timestamp field holds the
// milliseconds since the previous tag of the same kind (video; everything else).

#include <optional>
#include <string>

#include "shared/Bytes.h"

enum class TagType : std::uint8_t {
    Audio = 8,
    Video = 9,
    ScriptData = 18,
    /// A chat line. It has a tag's type and size fields, and then its text at once.
    Text = 'X',
};

constexpr std::size_t kTagHeaderSize = 11;
constexpr std::size_t kTagTrailerSize = 4;
constexpr std::size_t kTagOverhead = kTagHeaderSize + kTagTrailerSize;

// All of these accept a tag that is cut short, and give zero or nothing for what it lacks.

TagType TypeOfTag(ByteView tag);
/// The whole tag's length by its own size field.
std::size_t DeclaredTagLength(ByteView tag);
std::uint32_t TagTimestamp(ByteView tag);
/// What lies between the header and the trailer.
ByteView TagData(ByteView tag);
bool IsAvcTag(ByteView tag);
/// What a script data tag or a text packet has to say to the page.
std::optional<std::string> TextOfTag(ByteView tag);

void SetTagTimestamp(Bytes& tag, std::uint32_t timestamp);
void AppendTag(Bytes& out, TagType type, std::uint32_t timestamp, ByteView data);
