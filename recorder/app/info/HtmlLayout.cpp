/*
 * Places segments on a page by moving a cursor, m_x and m_y, and records a run for each piece of
 * text or rule that is to be drawn. Place handles breaks and rules itself and passes text to
 * DrawWrapped, which asks FittingLength how much goes on each line. Work stops once the cursor
 * reaches the bottom. The runs keep pointers to the segments, which must therefore stay where they
 * are for as long as the runs are used.
 */
#include "recorder/app/info/HtmlLayout.h"

#include <QFontInfo>
#include <QFontMetrics>

namespace {

using Kind = HtmlSegment::Kind;

constexpr int kLineBreakGap = 6;
constexpr int kWrapSlack = 2;
constexpr int kLargestFont = 200;
// Far more than a page can show. Any segment or character may need another font, which is slow to find.
constexpr std::size_t kMaxSegments = 400;
constexpr qsizetype kLongestSegment = 1000;

/// The length of the text's first word with the blank that ends it.
qsizetype NextWord(QStringView text) {
    const qsizetype blank = text.indexOf(' ');
    return blank < 0 ? text.size() : blank + 1;
}

}  // namespace

std::vector<HtmlRun> CHtmlLayout::LayOut(std::span<const HtmlSegment> segments, const Page& page) {
    CHtmlLayout layout(page);
    for (const HtmlSegment& segment : segments.first(std::min(segments.size(), kMaxSegments)))
        if (!layout.IsFull()) layout.Place(segment);
    return std::move(layout.m_runs);
}

QFont CHtmlLayout::FontFor(const HtmlStyle& style) const {
    QFont font = m_page.font;
    if (!style.face.isEmpty()) font.setFamilies({style.face});
    // QFontInfo knows the pixel size even of a font that was set in points. Qt refuses sizes below
    // 1, so a base of 12 with a change of -20 becomes 1.
    font.setPixelSize(std::clamp(QFontInfo(m_page.font).pixelSize() + style.sizeChange, 1, kLargestFont));
    font.setBold(style.bold > 0);
    font.setItalic(style.italic > 0);
    font.setUnderline(style.underline > 0);
    font.setStrikeOut(style.strike > 0);
    return font;
}

void CHtmlLayout::Place(const HtmlSegment& segment) {
    const QFont font = FontFor(segment.style);
    if (segment.kind == Kind::Text) return DrawWrapped(segment, font);
    if (segment.kind == Kind::SizeEnd) {
        m_y += QFontMetrics(font).descent();
        return;
    }
    m_x = m_page.leftMargin;
    m_y += QFontMetrics(font).height() + kLineBreakGap;
    if (segment.kind == Kind::Rule) {
        // The rule starts left of the page and ends right of it: with a width of 200 and margins
        // of 10 it runs from -10 to 210, so that it reaches both edges.
        const int width = m_page.leftMargin + m_page.size.width() + m_page.rightMargin;
        m_runs.push_back({&segment, QRect(-m_page.leftMargin, m_y, width, segment.style.ruleThickness)});
        m_y += segment.style.ruleThickness;
    }
}

void CHtmlLayout::DrawWrapped(const HtmlSegment& segment, const QFont& font) {
    const QFontMetrics metrics(font);
    const HtmlStyle& style = segment.style;
    const QString text = segment.text.left(kLongestSegment);
    // Gives +1 for a subscript, -1 for a superscript and 0 when both or neither are open, times
    // half the ascent.
    const int drop = ((style.subscript > 0) - (style.superscript > 0)) * (metrics.ascent() / 2);
    // Centres by the width of the whole segment: 120 pixels of text on a page of 200 start 40
    // further right. Text wider than the page is not shifted.
    const int left =
        style.center > 0 ? std::max(m_page.size.width() - metrics.horizontalAdvance(text), 0) / 2 : 0;

    for (QStringView rest = text; !IsFull();) {
        while (m_x == 0 && rest.startsWith(' ')) rest = rest.mid(1);
        // May be empty when the next word does not fit behind earlier text. The cursor then moves
        // to a new line, where the word is taken whatever its width, so the loop goes on.
        const QString line = rest.first(FittingLength(rest, metrics)).toString();
        const QRect box(left + m_x, m_y + drop, metrics.horizontalAdvance(line), metrics.height());
        if (!line.isEmpty() && m_y + box.height() <= m_page.size.height())
            m_runs.push_back({&segment, box, line, font});

        rest = rest.mid(line.size());
        if (rest.isEmpty()) {
            // The next segment continues on this line, right behind the text.
            m_x = box.x() + box.width();
            return;
        }
        m_x = 0;
        m_y += box.height();
    }
}

/// The words that go on the current line. A line with nothing on it takes one however long it is.
qsizetype CHtmlLayout::FittingLength(QStringView text, const QFontMetrics& metrics) const {
    // On a page of 100 with the cursor at 40, the room is 58. Of two words 30 wide each, the first
    // fits, and the second would reach 60 and wraps.
    const int room = m_page.size.width() - m_x - kWrapSlack;
    qsizetype length = 0;
    for (int width = 0; length < text.size();) {
        const qsizetype word = NextWord(text.mid(length));
        width += metrics.horizontalAdvance(text.sliced(length, word).toString());
        if (width >= room) return length == 0 && m_x <= m_page.leftMargin ? word : length;
        length += word;
    }
    return length;
}
