#pragma once

#include "codec/DriverProc.h"
#include "shared/Bytes.h"

/// The decoder filter's side of the talk with the codec library. One thread at a time uses it.
class CKzs2Decoder {
public:
    /// Without an entry every sample is skipped.
    explicit CKzs2Decoder(DriverEntry entry) : m_entry(entry) {}
    CKzs2Decoder(const CKzs2Decoder&) = delete;
    CKzs2Decoder& operator=(const CKzs2Decoder&) = delete;
    ~CKzs2Decoder() { CloseCodec(); }

    /// Takes KZS2 video of a size that can be meant, and starts afresh either way.
    [[nodiscard]] bool CheckInputType(const BITMAPINFOHEADER& format);
    /// Takes 16, 24 or 32 bits a pixel.
    [[nodiscard]] bool SetOutputFormat(int bitCount);

    /// Every sample comes here, shown or not, for later ones build on it. False when it gave no picture.
    [[nodiscard]] bool Transform(ByteView sample);
    /// The last picture, top row first, into rows that lie `stride` bytes apart.
    void CopyPicture(ByteSpan rows, std::size_t stride) const;

    void CloseCodec();

private:
    bool OpenCodec();
    void Begin();
    std::intptr_t Send(unsigned message, const void* first = nullptr, const void* second = nullptr) const;

    DriverEntry m_entry;
    std::intptr_t m_instance = 0;
    int m_width = 0;
    int m_height = 0;
    int m_bitCount = 0;
    Bytes m_picture;  ///< bottom row first, as the codec writes it
};
