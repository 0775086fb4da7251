#pragma once

#include <optional>

#include "platform/wm/Formats.h"

/// The bytes of a Windows Media file, wherever they come from.
class CWmStream {
public:
    enum class Origin { Start, Current, End };

    virtual ~CWmStream() = default;

    /// Waits for the bytes, and gives fewer than were asked for only when no more will come.
    virtual std::size_t Read(ByteSpan destination) = 0;
    /// The new position.
    virtual std::optional<std::int64_t> Seek(std::int64_t offset, Origin origin) = 0;
    virtual std::int64_t Size() const = 0;
};

/// Takes the samples out of a Windows Media file, still compressed, on its caller's thread.
class CWmSyncReader {
public:
    virtual ~CWmSyncReader() = default;

    /// Reads the header. It must succeed before any other call, and the stream outlives the reader.
    [[nodiscard]] virtual bool OpenStream(CWmStream& stream) = 0;
    virtual const WmProfile& Profile() const = 0;
    /// Zero when the file does not tell.
    virtual WmTime Duration() const = 0;

    /// Every stream is selected at first.
    virtual void SetStreamSelected(int streamNumber, bool selected) = 0;
    /// Reading begins at the last clean point not after `start`. A length of zero reads to the end.
    [[nodiscard]] virtual bool SetRange(WmTime start, WmTime length) = 0;
    /// Of any selected stream; nothing at the end of the range or of what is readable.
    virtual std::optional<WmSample> GetNextSample() = 0;
};
