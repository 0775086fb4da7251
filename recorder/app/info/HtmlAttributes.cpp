/*
 * Picks attribute values out of the text of a tag by cutting pieces off the front of a view.
 * ParseFontAttributes walks through the whole text, while the other two functions search for the
 * single name they need. The views in FontAttributes point into the caller's text and must not
 * outlive it.
 */
#include "recorder/app/info/HtmlAttributes.h"

#include "recorder/app/info/HtmlText.h"

namespace {

// The Take functions remove what they return from the front of `text`.

QStringView TakeWord(QStringView& text) {
    // The blank itself stays in `text`: "red SIZE" yields "red" and leaves " SIZE", which the
    // caller trims.
    const qsizetype blank = text.indexOf(' ');
    const QStringView word = blank < 0 ? text : text.first(blank);
    text = text.mid(word.size());
    return word;
}

/// `text` begins with a quote. When that is never closed, only the quote itself is removed.
std::optional<QStringView> TakeQuoted(QStringView& text) {
    // For "red" in quotes the closing quote is at 4, so three characters from 1 are the value and
    // the rest starts at 5. An empty pair of quotes yields an empty value, not a missing one.
    const qsizetype end = text.indexOf(text.front(), 1);
    const auto value = end < 0 ? std::nullopt : std::optional(text.sliced(1, end - 1));
    text = text.mid(end < 0 ? 1 : end + 1);
    return value;
}

/// The next value in double quotes; without any, the attributes end here.
std::optional<QStringView> TakeDoubleQuoted(QStringView& text) {
    const qsizetype quote = text.indexOf('"');
    text = quote < 0 ? QStringView() : text.mid(quote);
    return text.isEmpty() ? std::nullopt : TakeQuoted(text);
}

bool StartsWithQuote(QStringView text) {
    return text.startsWith('"') || text.startsWith('\'');
}

QStringView AfterEquals(QStringView text) {
    text = text.trimmed();
    return text.startsWith('=') ? text.mid(1).trimmed() : text;
}

bool TakeName(QStringView& text, QStringView name) {
    // A prefix is enough, and the equals sign is optional.
    if (!text.startsWith(name, Qt::CaseInsensitive)) return false;
    text = AfterEquals(text.mid(name.size()));
    return true;
}

void Keep(std::optional<QStringView>& attribute, std::optional<QStringView> value) {
    // A later value replaces an earlier one, but a malformed one does not erase it.
    if (value) attribute = value;
}

}  // namespace

FontAttributes ParseFontAttributes(QStringView attributes) {
    FontAttributes font;
    std::optional<QStringView> size;
    // Every pass removes at least a name, a word or a quote, so the loop ends.
    for (QStringView rest = attributes.trimmed(); !rest.isEmpty(); rest = rest.trimmed()) {
        if (TakeName(rest, u"COLOR"))
            Keep(font.color, StartsWithQuote(rest) ? TakeQuoted(rest) : TakeWord(rest));
        else if (TakeName(rest, u"BGCOLOR"))
            Keep(font.background, TakeDoubleQuoted(rest));
        else if (TakeName(rest, u"FACE"))
            Keep(font.face, TakeDoubleQuoted(rest));
        else if (TakeName(rest, u"SIZE"))
            Keep(size, TakeDoubleQuoted(rest));
        else
            TakeWord(rest);
    }
    if (size) font.sizeChange = ClampedLeadingNumber(*size);
    return font;
}

QString ParseLinkTarget(QStringView attributes) {
    constexpr QStringView kName = u"href=";
    const qsizetype at = attributes.indexOf(kName, 0, Qt::CaseInsensitive);
    if (at < 0) return {};
    QStringView rest = attributes.mid(at + kName.size());
    const std::optional<QStringView> quoted = StartsWithQuote(rest) ? TakeQuoted(rest) : std::nullopt;
    // An unclosed quote is skipped and the value then ends at the first blank. Entities are
    // decoded last, so that a decoded blank or quote cannot cut the target short.
    return DecodeEntities(quoted ? *quoted : TakeWord(rest)).toLower();
}

std::optional<int> ParseRuleSize(QStringView attributes) {
    constexpr QStringView kName = u"SIZE";
    const qsizetype at = attributes.indexOf(kName, 0, Qt::CaseInsensitive);
    if (at < 0) return std::nullopt;
    const QStringView value = AfterEquals(attributes.mid(at + kName.size()));
    const int size = ClampedLeadingNumber(StartsWithQuote(value) ? value.mid(1) : value);
    // Zero and negative sizes count as no size at all.
    return size > 0 ? std::optional(size) : std::nullopt;
}
