#pragma once

#include "shared/Bytes.h"

/// A RECT record. Its sides are given in pixels.
class CSwfRect {
public:
    CSwfRect(float left, float top, float right, float bottom) { Set(left, top, right, bottom); }

    void Set(float left, float top, float right, float bottom);
    ByteView Encode() const { return m_encoded; }
    std::size_t GetSize() const { return m_encoded.size(); }

private:
    Bytes m_encoded;
};
