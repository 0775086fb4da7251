#include "p2p/env/Endpoint.h"

#include <charconv>

std::string DottedText(Ipv4 address) {
    std::string text = std::to_string(address & 0xFF);
    for (int shift = 8; shift < 32; shift += 8)
        text.append(".").append(std::to_string(address >> shift & 0xFF));
    return text;
}

std::optional<Ipv4> ParseDottedText(std::string_view text) {
    Ipv4 address = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        if (shift > 0) {
            if (!text.starts_with('.')) return std::nullopt;
            text.remove_prefix(1);
        }
        std::uint8_t octet = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), octet);
        if (error != std::errc{}) return std::nullopt;
        text.remove_prefix(end - text.data());
        address |= Ipv4{octet} << shift;
    }
    return text.empty() ? std::optional(address) : std::nullopt;
}
