#pragma once

#include <string>
#include <string_view>

// Our texts are UTF-8; those that cross Quelm's exports or the wire are code page 936.
// What the other side cannot express, and every broken sequence, becomes a question mark.

std::string ToCodePage936(std::string_view utf8);
std::string FromCodePage936(std::string_view text);
