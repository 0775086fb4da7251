#pragma once

#include "shared/ByteWriter.h"

/// A box that holds whatever is written while this object lives.
class CMp4Box {
public:
    CMp4Box(CByteWriter& out, std::string_view type) : m_out(out), m_start(out.Size()) {
        out.U32Be(0).Text(type);
    }
    /// A full box of version 0.
    CMp4Box(CByteWriter& out, std::string_view type, std::uint32_t flags) : CMp4Box(out, type) {
        out.U8(0).U24Be(flags);
    }
    CMp4Box(const CMp4Box&) = delete;
    CMp4Box& operator=(const CMp4Box&) = delete;
    ~CMp4Box() { m_out.PatchU32Be(m_start, m_out.Size() - m_start); }

private:
    CByteWriter& m_out;
    std::size_t m_start;
};

constexpr std::uint32_t kNoFlags = 0;
