#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// An IPv4 address as the wire carries it: the first octet is the lowest byte.
using Ipv4 = std::uint32_t;

constexpr Ipv4 MakeIpv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    return Ipv4{a} | Ipv4{b} << 8 | Ipv4{c} << 16 | Ipv4{d} << 24;
}

constexpr Ipv4 kLoopback = MakeIpv4(127, 0, 0, 1);

std::string DottedText(Ipv4 address);
std::optional<Ipv4> ParseDottedText(std::string_view text);

struct Endpoint {
    Ipv4 address = 0;
    std::uint16_t port = 0;

    auto operator<=>(const Endpoint&) const = default;  // NOLINT(modernize-use-nullptr): misfires
};
