#include "shared/RingBuffer.h"

#include "shared/ByteReader.h"
#include "shared/ByteWriter.h"

namespace {

constexpr std::size_t kMaxNameLength = 15;
constexpr std::size_t kWrapMarker = 0;
// Room for a wrap marker behind a record that ends just short of the capacity.
constexpr std::size_t kSpareBytes = 8;

}  // namespace

void CRingBuffer::Create(std::size_t capacity, std::string_view name) {
    m_name = name.substr(0, kMaxNameLength);
    m_storage = Bytes(capacity + kSpareBytes);
    m_capacity = capacity;
    Clear();
}

void CRingBuffer::Free() {
    m_storage = Bytes();
    m_capacity = 0;
    Clear();
}

bool CRingBuffer::HasSpace(std::size_t bytes) {
    const std::size_t needed = bytes + 1;
    if (m_read > m_write) return m_write + needed < m_read;
    if (m_write + needed < m_capacity) return true;
    if (needed >= m_read) return false;
    SetLengthAt(m_write, kWrapMarker);
    m_write = 0;
    return true;
}

bool CRingBuffer::Push(ByteView record) {
    if (record.empty() || !HasSpace(kPrefixBytes + record.size())) return false;
    SetLengthAt(m_write, record.size());
    std::ranges::copy(record, &m_storage[m_write + kPrefixBytes]);
    m_write += kPrefixBytes + record.size();
    return true;
}

std::size_t CRingBuffer::Pop(Bytes* destination, std::size_t maxLength) {
    if (m_read != m_write && LengthAt(m_read) == kWrapMarker) m_read = 0;
    // Asked after the wrap, because HasSpace may have left a marker with nothing behind it.
    if (m_read == m_write) return 0;

    const std::size_t length = LengthAt(m_read);
    if (length > maxLength) return 0;
    if (destination) CByteWriter(*destination).Append({&m_storage[m_read + kPrefixBytes], length});
    m_read += kPrefixBytes + length;
    return length;
}

std::size_t CRingBuffer::LengthAt(std::size_t offset) const {
    return CByteReader(ByteView(m_storage).subspan(offset)).U32Le();
}

void CRingBuffer::SetLengthAt(std::size_t offset, std::size_t length) {
    CByteWriter(m_storage).PatchU32Le(offset, length);
}
