#pragma once

#include "shared/Bytes.h"

/// A MATRIX record. A pair of zeros is left out, so the all-zero matrix is the identity.
class CSwfMatrix {
public:
    struct Values {
        float scaleX = 0;
        float scaleY = 0;
        float rotateSkew0 = 0;
        float rotateSkew1 = 0;
        /// In pixels.
        float translateX = 0;
        float translateY = 0;
    };

    CSwfMatrix() { Set({}); }

    void Set(const Values& values);
    Values CopyValues() const { return m_values; }
    ByteView Encode() const { return m_encoded; }
    std::size_t GetSize() const { return m_encoded.size(); }

private:
    Values m_values;
    Bytes m_encoded;
};
