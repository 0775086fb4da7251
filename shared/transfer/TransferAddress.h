#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// "host[:port]/path" names a page, "host[:port]" an upload service.
struct TransferAddress {
    /// The host and its port as they were written.
    std::string authority;
    std::string host;
    std::uint16_t port = 80;
    /// Without its leading slash.
    std::optional<std::string> path;

    /// Nothing without a host, or with a port that is no port.
    static std::optional<TransferAddress> Parse(std::string_view address);
};
