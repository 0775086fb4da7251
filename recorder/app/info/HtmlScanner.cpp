/*
 * Cuts HTML into segments and gives each a copy of the style in force at that point. ScanStep
 * takes one blank, tag or stretch of text off the front at a time. Tags mostly just change
 * m_style, which later segments pick up through Add; segments already added keep their look.
 */
#include "recorder/app/info/HtmlScanner.h"

#include "recorder/app/info/HtmlAttributes.h"
#include "recorder/app/info/HtmlColor.h"
#include "recorder/app/info/HtmlText.h"

namespace {

using Kind = HtmlSegment::Kind;

struct CountedTag {
    QStringView name;
    int HtmlStyle::*counter;
};

// The pointers to members let OnPairedTag treat all these tags in one loop.
constexpr CountedTag kCountedTags[] = {
    {u"B", &HtmlStyle::bold},          {u"I", &HtmlStyle::italic},      {u"U", &HtmlStyle::underline},
    {u"CENTER", &HtmlStyle::center},   {u"STRIKE", &HtmlStyle::strike}, {u"SUB", &HtmlStyle::subscript},
    {u"SUP", &HtmlStyle::superscript},
};

constexpr qsizetype kLongestFace = 31;

bool Is(QStringView tag, QStringView name) {
    return tag.compare(name, Qt::CaseInsensitive) == 0;
}

std::optional<QStringView> AttributesOf(QStringView tag, QStringView name) {
    // Only the start has to match, so "HR SIZE=3" yields " SIZE=3". The link tag is asked for as
    // "A " with its blank, so that other names beginning with A do not pass for links.
    return tag.startsWith(name, Qt::CaseInsensitive) ? std::optional(tag.mid(name.size())) : std::nullopt;
}

}  // namespace

std::vector<HtmlSegment> CHtmlScanner::Scan(QString html) {
    html.remove('\r').remove('\n');
    CHtmlScanner scanner;
    // `rest` looks into `html`, which must stay unchanged until the loop is done.
    for (QStringView rest = html; !rest.isEmpty();) scanner.ScanStep(rest);
    return std::move(scanner.m_segments);
}

void CHtmlScanner::ScanStep(QStringView& rest) {
    // The flag stays set while blanks are dropped, so all the blanks behind a line break go, not
    // just the first.
    if (m_dropBlank && rest.front() == ' ') {
        rest = rest.mid(1);
    } else if (rest.front() == '<') {
        const qsizetype end = rest.indexOf('>');
        if (end >= 0) OnTag(rest.sliced(1, end - 1));
        rest = end < 0 ? QStringView() : rest.mid(end + 1);
    } else {
        const qsizetype end = rest.indexOf('<');
        const QStringView text = end < 0 ? rest : rest.first(end);
        Add(Kind::Text, DecodeEntities(text));
        rest = rest.mid(text.size());
    }
}

void CHtmlScanner::OnTag(QStringView tag) {
    const bool opens = !tag.startsWith('/');
    if (OnPairedTag(opens ? tag : tag.mid(1), opens)) return;

    if (const auto font = AttributesOf(tag, u"FONT")) {
        BeginFont(*font);
    } else if (Is(tag, u"/FONT")) {
        EndFont();
    } else if (Is(tag, u"CODE")) {
        m_style.face = "Courier New";
    } else if (Is(tag, u"/CODE")) {
        ResetFont();
    } else if (const auto link = AttributesOf(tag, u"A ")) {
        m_style.linkTarget = ParseLinkTarget(*link);
    } else if (Is(tag, u"/A")) {
        m_style.linkTarget.reset();
    } else if (const auto rule = AttributesOf(tag, u"HR")) {
        // Without a usable size, the rule is as thick as the one before it.
        m_style.ruleThickness = ParseRuleSize(*rule).value_or(m_style.ruleThickness);
        Add(Kind::Rule);
    } else if (Is(tag, u"BR")) {
        Add(Kind::LineBreak);
    }
}

bool CHtmlScanner::OnPairedTag(QStringView name, bool opens) {
    const int step = opens ? 1 : -1;
    for (const auto& [countedName, counter] : kCountedTags) {
        if (!Is(name, countedName)) continue;
        // Stopping at 0 keeps a stray end tag from cancelling the next start tag: in "</B><B>x"
        // the x is still bold.
        m_style.*counter = std::max(m_style.*counter + step, 0);
        return true;
    }
    const int growth = Is(name, u"BIG") ? 1 : Is(name, u"SMALL") ? -1 : 0;
    // An end tag reverses the sign: BIG adds 1 and its end takes 1 away, SMALL the other way
    // round.
    m_style.sizeChange += growth * step;
    return growth != 0;
}

void CHtmlScanner::BeginFont(QStringView attributes) {
    const FontAttributes font = ParseFontAttributes(attributes);
    // System colours become fixed here, so a changed palette shows only after a new scan.
    if (font.color) m_style.color = CHtmlColor(*font.color).GetColor();
    if (font.background) m_style.background = CHtmlColor(*font.background).GetColor();
    if (font.face) m_style.face = font.face->left(kLongestFace).toString();
    if (font.sizeChange) {
        m_style.sizeChange += *font.sizeChange;
        m_sizeApplied = true;
    }
}

// FONT tags do not nest: any end tag undoes them all.
void CHtmlScanner::EndFont() {
    // Pushed before the reset, because the layout takes the descent from the style with the FONT's
    // size. It bypasses Add, which would make the scanner drop a blank that follows the end tag.
    if (std::exchange(m_sizeApplied, false)) m_segments.push_back({.kind = Kind::SizeEnd, .style = m_style});
    m_style.color.reset();
    m_style.background.reset();
    ResetFont();
}

void CHtmlScanner::ResetFont() {
    m_style.sizeChange = 0;
    m_style.face.clear();
}

void CHtmlScanner::Add(Kind kind, QString text) {
    // A lone blank also sets the flag, so blanks on both sides of a tag do not add up.
    m_dropBlank = kind != Kind::Text || text == " ";
    m_segments.push_back({kind, std::move(text), m_style});
}
