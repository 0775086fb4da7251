#pragma once

#include <string>

#include "shared/Bytes.h"

/// A queue of records of any length in storage that is allocated once. Each record lies in one piece
/// behind its 32-bit length; a length of zero says that the next one starts at the beginning.
///
/// It has no lock: a producer and a consumer on different threads hold one around every call.
class CRingBuffer {
public:
    /// What a record takes up besides its payload.
    static constexpr std::size_t kPrefixBytes = 4;

    /// Starts afresh, without any earlier records. The name tells queues apart in a debugger.
    void Create(std::size_t capacity, std::string_view name);
    void Clear() { m_read = m_write = 0; }
    /// Until the next Create the ring is empty and has no space.
    void Free();

    /// Whether a record fits that takes up `bytes` with its prefix. To make it fit, the writer may move
    /// on to the beginning of the storage.
    [[nodiscard]] bool HasSpace(std::size_t bytes);
    /// False when there is no room, or when the record is empty.
    [[nodiscard]] bool Push(ByteView record);
    /// Appends the oldest record to `destination`, or discards it when that is null, and returns its
    /// length. 0 when there is none, or when it is longer than `maxLength`: it then stays first in line.
    std::size_t Pop(Bytes* destination, std::size_t maxLength);

private:
    std::size_t LengthAt(std::size_t offset) const;
    void SetLengthAt(std::size_t offset, std::size_t length);

    std::string m_name;
    Bytes m_storage;
    std::size_t m_capacity = 0;
    /// Equal only when the ring is empty: the writer always stops short of the reader.
    std::size_t m_read = 0;
    std::size_t m_write = 0;
};
