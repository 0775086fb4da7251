#include "shared/transfer/HttpReply.h"

#include <charconv>

#include "shared/Text.h"

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";

std::optional<std::size_t> ContentLength(std::string_view header) {
    constexpr std::string_view kField = "\nContent-Length:";
    const std::size_t at = header.find(kField);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view value = Trim(header.substr(at + kField.size()));
    std::size_t length = 0;
    const bool isNumber =
        std::from_chars(value.data(), value.data() + value.size(), length).ec == std::errc();
    return isNumber ? std::optional(length) : std::nullopt;
}

}  // namespace

ReplyStatus CHttpReply::Append(ByteView bytes) {
    m_held += AsText(bytes);
    if (!m_inBody) {
        const std::size_t end = m_held.find(kHeaderEnd);
        const std::size_t headerBytes = end == std::string::npos ? m_held.size() : end + kHeaderEnd.size();
        if (headerBytes > kMaxBytes) return ReplyStatus::Failed;
        if (end == std::string::npos) return ReplyStatus::Incomplete;
        ReadHeader(std::string_view(m_held).substr(0, headerBytes));
        m_held.erase(0, headerBytes);
        m_inBody = true;
    }
    if (Body().size() > kMaxBytes) return ReplyStatus::Failed;
    return Body().size() == m_contentLength ? ReplyStatus::Complete : ReplyStatus::Incomplete;
}

std::string_view CHttpReply::Body() const {
    return std::string_view(m_held).substr(0, m_inBody ? m_contentLength.value_or(m_held.size()) : 0);
}

void CHttpReply::ReadHeader(std::string_view header) {
    m_isOk = header.find("200 OK\r\n") != std::string_view::npos;
    m_contentLength = ContentLength(header);
}
