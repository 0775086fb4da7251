/*
 * Turns the text of a colour into either a fixed colour or a role in the palette. Parse tries the
 * forms in turn: a comma means channels, then come the system names, then '#' and the classic
 * names, and black is what remains. GetColor resolves a role only when asked, so one object can
 * give different colours after the palette changes.
 */
#include "recorder/app/info/HtmlColor.h"

#include <QGuiApplication>
#include <algorithm>

#include "recorder/app/info/HtmlText.h"

namespace {

struct SystemColor {
    QStringView name;
    QPalette::ColorRole role;
};

// The palette has fewer roles than there are names, so several names share one: Desktop,
// Background and BtnShadow all give Dark.
constexpr SystemColor kSystemColors[] = {
    {u"ActiveBorder", QPalette::Mid},
    {u"ActiveCaption", QPalette::Highlight},
    {u"ActiveCaptionText", QPalette::HighlightedText},
    {u"AppWorkspace", QPalette::Dark},
    {u"Background", QPalette::Dark},
    {u"BtnFace", QPalette::Button},
    {u"BtnHighlight", QPalette::Light},
    {u"BtnHilight", QPalette::Light},
    {u"BtnShadow", QPalette::Dark},
    {u"BtnText", QPalette::ButtonText},
    {u"CaptionText", QPalette::HighlightedText},
    {u"Control", QPalette::Button},
    {u"ControlDark", QPalette::Dark},
    {u"ControlDarkDark", QPalette::Shadow},
    {u"ControlLight", QPalette::Light},
    {u"ControlLightLight", QPalette::Light},
    {u"ControlText", QPalette::ButtonText},
    {u"Desktop", QPalette::Dark},
    {u"GradientActiveCaption", QPalette::Highlight},
    {u"GradientInactiveCaption", QPalette::Mid},
    {u"GrayText", QPalette::PlaceholderText},
    {u"Highlight", QPalette::Highlight},
    {u"HighlightText", QPalette::HighlightedText},
    {u"HotLight", QPalette::Link},
    {u"HotTrack", QPalette::Link},
    {u"InactiveBorder", QPalette::Midlight},
    {u"InactiveCaption", QPalette::Mid},
    {u"InactiveCaptionText", QPalette::WindowText},
    {u"Info", QPalette::ToolTipBase},
    {u"InfoBk", QPalette::ToolTipBase},
    {u"InfoText", QPalette::ToolTipText},
    {u"Menu", QPalette::Window},
    {u"MenuBar", QPalette::Window},
    {u"MenuHilight", QPalette::Highlight},
    {u"MenuText", QPalette::WindowText},
    {u"ScrollBar", QPalette::Mid},
    {u"Window", QPalette::Base},
    {u"WindowFrame", QPalette::Shadow},
    {u"WindowText", QPalette::Text},
};

// Qt knows these besides the 140 classic names.
constexpr QStringView kLaterNames[] = {u"darkgrey",  u"darkslategrey",  u"dimgrey",   u"grey",
                                       u"lightgray", u"lightslategrey", u"slategrey", u"transparent"};

// Masking keeps each channel within 0 to 255, outside of which QColor would be invalid: 300
// becomes 44. A missing channel is read as empty text, and a fourth one is ignored.
QColor FromChannels(QStringView text) {
    const QList<QStringView> channels = text.split(',');
    const auto channel = [&channels](int index) {
        return ClampedLeadingNumber(channels.value(index)) & 0xFF;
    };
    return {channel(0), channel(1), channel(2)};
}

// Qt lists its names in lower case, so the text is lowered first. The later names are refused
// although Qt could read them: "gray" is a colour here, but "grey" ends up black.
bool IsClassicName(QStringView text) {
    const QString name = text.toString().toLower();
    return QColor::colorNames().contains(name) && std::ranges::count(kLaterNames, QStringView(name)) == 0;
}

}  // namespace

CHtmlColor::Value CHtmlColor::Parse(QStringView text) {
    if (text.contains(',')) return FromChannels(text);
    for (const SystemColor& color : kSystemColors)
        if (text.compare(color.name, Qt::CaseInsensitive) == 0) return color.role;

    // Qt also accepts other lengths after '#', so the length is checked here: "#FFF" turns black.
    // "#GGGGGG" has the right length and is refused by isValidColorName instead.
    const bool isKnownForm =
        text.contains('#') ? text.size() == QStringView(u"#RRGGBB").size() : IsClassicName(text);
    return isKnownForm && QColor::isValidColorName(text) ? QColor::fromString(text) : QColor(Qt::black);
}

QColor CHtmlColor::GetColor() const {
    // Null when the value holds a fixed colour, which is then returned as it is.
    const auto* role = std::get_if<QPalette::ColorRole>(&m_value);
    return role ? QGuiApplication::palette().color(*role) : std::get<QColor>(m_value);
}
