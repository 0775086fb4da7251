#pragma once

// Each function takes the text between a tag's name and its '>'.

#include <QString>
#include <optional>

struct FontAttributes {
    std::optional<QStringView> color;
    std::optional<QStringView> background;
    std::optional<QStringView> face;
    std::optional<int> sizeChange;
};

FontAttributes ParseFontAttributes(QStringView attributes);

/// In lower case; empty without an HREF.
QString ParseLinkTarget(QStringView attributes);

std::optional<int> ParseRuleSize(QStringView attributes);
