#pragma once

#include <mutex>

#include "recorder/engine/output/Output.h"

enum class FlvTagType : std::uint8_t { Sound = 8, Video = 9, Script = 18 };

/// Appends a whole tag whose data is the codec's `head` and then the `body`.
void AppendFlvTag(FlvTagType type, std::uint32_t timeMs, std::initializer_list<std::uint8_t> head,
                  ByteView body, Bytes& out);

/// The file of both FLV variants. It ends on a whole tag at all times, so it plays however the
/// recording ends. Write may be called from two threads at once.
class CFlvFile {
public:
    /// Writes the header and the metadata.
    [[nodiscard]] bool Open(const OutputSetup& setup);
    /// Whole tags, or none.
    [[nodiscard]] bool Write(ByteView tags);
    [[nodiscard]] bool Close(std::uint32_t durationMs);

private:
    void WriteFlvMetaData(std::uint32_t durationMs, Bytes& out) const;

    int m_width = 0;
    int m_height = 0;

    std::mutex m_cs;
    std::unique_ptr<CFile> m_file;
};
