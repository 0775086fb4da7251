#pragma once

#include "shared/ByteWriter.h"

/// An upload is a run of records: a marker, a command, the body's length in 16 bits and the body.
enum class UploadCommand : std::uint8_t {
    /// To the server: the file's bare name and a zero byte.
    Start = 's',
    /// To the server: a piece of the file; an empty one ends it.
    Data = 'u',
    /// From the server: the file has arrived.
    Done = 't',
    /// From the server: of no concern to the upload.
    Skip = 'x',
};

inline Bytes MakeUploadRecord(UploadCommand command, ByteView body) {
    constexpr std::uint8_t kMarker = 0x1C;
    Bytes record;
    CByteWriter(record).U8(kMarker).U8(static_cast<std::uint8_t>(command)).U16Le(body.size()).Append(body);
    return record;
}
