#pragma once

#include <QPalette>
#include <variant>

/// A colour written as "red,green,blue", as "#RRGGBB" or by name. Anything else is black.
class CHtmlColor {
public:
    explicit CHtmlColor(QStringView text) : m_value(Parse(text)) {}

    /// A system colour is looked up in the application's palette now.
    QColor GetColor() const;

private:
    using Value = std::variant<QColor, QPalette::ColorRole>;

    static Value Parse(QStringView text);

    Value m_value;
};
