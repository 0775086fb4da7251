/*
 * Drives one codec instance by driver messages: open, begin, a decompress for each sample, close.
 * CheckInputType settles the size, SetOutputFormat the depth and the buffer, and the first
 * Transform after both opens the instance. The codec writes into m_picture, from which CopyPicture
 * takes the rows in reverse.
 */
#include "codec/filter/Kzs2Decoder.h"

#include <algorithm>

namespace {

// Far beyond any recording, and low enough that a damaged header cannot ask for all memory.
constexpr int kLongestSide = 8192;

bool IsSide(int pixels) {
    return pixels > 0 && pixels <= kLongestSide;
}

}  // namespace

bool CKzs2Decoder::CheckInputType(const BITMAPINFOHEADER& format) {
    // The instance was begun with the old size, so it goes first. The zero depth then keeps
    // OpenCodec from opening another until SetOutputFormat succeeds.
    CloseCodec();
    m_bitCount = 0;
    if (format.biCompression != FourCc("KZS2") || !IsSide(format.biWidth) || !IsSide(format.biHeight))
        return false;
    m_width = format.biWidth;
    m_height = format.biHeight;
    return true;
}

bool CKzs2Decoder::SetOutputFormat(int bitCount) {
    if (bitCount != 16 && bitCount != 24 && bitCount != 32) return false;
    m_bitCount = bitCount;
    m_picture.resize(BitmapStride(m_width, m_bitCount) * m_height);
    // An open instance must be told of the new depth; otherwise OpenCodec calls Begin later.
    if (m_instance) Begin();
    return true;
}

bool CKzs2Decoder::Transform(ByteView sample) {
    if (!m_instance && !OpenCodec()) return false;
    const BITMAPINFOHEADER input{.biSizeImage = static_cast<std::uint32_t>(sample.size())};
    const ICDECOMPRESS job{.lpbiInput = &input, .lpInput = sample.data(), .lpOutput = m_picture.data()};
    return Send(ICM_DECOMPRESS, &job) == ICERR_OK;
}

void CKzs2Decoder::CopyPicture(ByteSpan rows, std::size_t stride) const {
    const std::size_t ownStride = BitmapStride(m_width, m_bitCount);
    const std::size_t rowBytes = static_cast<std::size_t>(m_width) * m_bitCount / 8;
    // Stops before a row that would not fit whole. At height 3, row 0 of the output is stored row
    // 2.
    for (std::size_t y = 0; y < static_cast<std::size_t>(m_height) && y * stride + rowBytes <= rows.size();
         ++y)
        std::copy_n(&m_picture[(m_height - 1 - y) * ownStride], rowBytes, &rows[y * stride]);
}

void CKzs2Decoder::CloseCodec() {
    if (m_instance) Send(DRV_CLOSE);
    m_instance = 0;
}

bool CKzs2Decoder::OpenCodec() {
    if (!m_entry || m_bitCount == 0) return false;
    m_instance = Send(DRV_OPEN);
    if (m_instance) Begin();
    return m_instance != 0;
}

void CKzs2Decoder::Begin() {
    const BITMAPINFOHEADER input;
    const BITMAPINFOHEADER output{
        .biWidth = m_width, .biHeight = m_height, .biBitCount = static_cast<std::uint16_t>(m_bitCount)};
    Send(ICM_DECOMPRESS_BEGIN, &input, &output);
}

// Needs an entry. OpenCodec checks for one, and the other callers send only while an instance is
// open.
std::intptr_t CKzs2Decoder::Send(unsigned message, const void* first, const void* second) const {
    return m_entry(m_instance, nullptr, message, reinterpret_cast<std::intptr_t>(first),
                   reinterpret_cast<std::intptr_t>(second));
}
