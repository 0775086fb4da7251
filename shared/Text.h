#pragma once

#include <string>
#include <string_view>

/// Only A to Z change, so UTF-8 text stays whole.
std::string ToLowerAscii(std::string_view text);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

/// Without the blanks, tabs and line ends on either side.
std::string_view Trim(std::string_view text);

/// The text that printf would print.
[[gnu::format(printf, 1, 2)]] std::string Printed(const char* format, ...);
