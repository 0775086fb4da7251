#include "shared/transfer/TransferAddress.h"

#include <charconv>

std::optional<TransferAddress> TransferAddress::Parse(std::string_view address) {
    // A slash that comes sooner starts no path.
    constexpr std::size_t kShortestAuthority = 7;
    TransferAddress parsed;
    if (const std::size_t slash = address.find('/'); slash != address.npos && slash >= kShortestAuthority) {
        parsed.path = address.substr(slash + 1);
        address = address.substr(0, slash);
    }
    const std::size_t colon = address.find(':');
    parsed.authority = address;
    parsed.host = address.substr(0, colon);
    if (parsed.host.empty()) return std::nullopt;
    if (colon == address.npos) return parsed;

    const auto port =
        std::from_chars(address.data() + colon + 1, address.data() + address.size(), parsed.port);
    return port.ec == std::errc() ? std::optional(parsed) : std::nullopt;
}
