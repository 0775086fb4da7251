#pragma once

#include "shared/Bytes.h"

/// A tag that defines a character of a movie.
class CSwfTag {
public:
    virtual ~CSwfTag() = default;

    /// The whole tag with its header; valid until the object changes.
    virtual ByteView GetData() = 0;
    std::uint16_t Id() const { return m_nId; }

protected:
    explicit CSwfTag(std::uint16_t id) : m_nId(id) {}

    Bytes m_pData;

private:
    std::uint16_t m_nId;
};
