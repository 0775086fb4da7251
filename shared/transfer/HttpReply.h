#pragma once

#include <optional>
#include <string>

#include "shared/Bytes.h"
#include "shared/transfer/ReplyStatus.h"

/// Collects the reply to an HTTP/1.0 request, however it is split.
class CHttpReply {
public:
    static constexpr std::size_t kMaxBytes = 64'000;

    /// Complete once the body has the length that the header gave, whatever the status line says.
    /// Fails when the header or the body is longer than kMaxBytes.
    [[nodiscard]] ReplyStatus Append(ByteView bytes);
    /// Whether the server's closing completes the reply: it does for a "200 OK" that gave no length.
    bool EndsAtClose() const { return m_isOk && !m_contentLength; }
    std::string_view Body() const;

private:
    void ReadHeader(std::string_view header);

    /// The header until its end has come, the body from then on.
    std::string m_held;
    bool m_inBody = false;
    bool m_isOk = false;
    std::optional<std::size_t> m_contentLength;
};
