/*
 * Checks how HTML is scanned into styled segments and laid out as placed runs, how colours are
 * read, and how the body is cut out of a page. The fixture's helpers lead from HTML to runs, from
 * runs to lines of text, and from tags to the style they leave behind. Most expected positions are
 * computed from the metrics of the test's own font, as the fonts of machines differ.
 */
#include <gmock/gmock.h>

#include <QFontMetrics>
#include <QGuiApplication>

#include "recorder/app/info/HtmlColor.h"
#include "recorder/app/info/HtmlLayout.h"
#include "recorder/app/info/InfoBarDlg.h"

// Stands outside the unnamed namespace because GoogleTest finds it by the namespace of QString,
// the global one. Failures then show readable text.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using testing::ElementsAre;

class Html : public testing::Test {
protected:
    static constexpr int kMargin = 4;

    Html() { m_font.setPixelSize(12); }

    std::vector<HtmlRun> LayOut(const QString& html, int width = 300) {
        // The runs point into these segments, so they are kept in the fixture. Another call
        // replaces them, and the segment pointers of earlier runs must not be used after it.
        m_segments = CHtmlScanner::Scan(html);
        return CHtmlLayout::LayOut(m_segments, {QSize(width, 90), kMargin, kMargin, m_font});
    }

    std::vector<QString> Lines(const QString& html, int width = 300) {
        std::vector<QString> lines;
        // A run whose top differs from that of the run before starts a new line. No box is at -1,
        // so the first run does too.
        for (int y = -1; const HtmlRun& run : LayOut(html, width)) {
            if (std::exchange(y, run.box.y()) != run.box.y()) lines.emplace_back();
            lines.back() += run.text;
        }
        return lines;
    }

    // The added x gives the style a piece of text to belong to.
    static HtmlStyle StyleAfter(const QString& tags) { return CHtmlScanner::Scan(tags + 'x').back().style; }

    // Members are initialised in this order: the platform has to be set before the application
    // starts, and the argument count, which Qt keeps by reference, has to exist by then.
    bool m_offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    int m_argumentCount = 0;
    QGuiApplication m_application{m_argumentCount, nullptr};
    QFont m_font;
    std::vector<HtmlSegment> m_segments;
};

TEST_F(Html, ColoursAreChannelsHexadecimalOrNamesAndOtherwiseBlack) {
    const std::pair<QStringView, QColor> cases[] = {
        {u"0,128,255", {0, 128, 255}},
        {u"7, 8", {7, 8, 0}},
        {u"#00FF00", Qt::green},
        {u"#0F0", Qt::black},
        {u"#00FFZZ", Qt::black},
        {u"steelBLUE", {70, 130, 180}},
        {u"LightGrey", {211, 211, 211}},
        {u"LightGray", Qt::black},
        {u"transparent", Qt::black},
        {u"highlight", QGuiApplication::palette().color(QPalette::Highlight)},
    };
    for (const auto& [text, color] : cases)
        EXPECT_EQ(CHtmlColor(text).GetColor().rgba(), color.rgba()) << text.toString().toStdString();
}

TEST_F(Html, StylesHoldWhileTheirTagsAreOpen) {
    // The stray end tag at the start must not count: if it did, the next B would merely make up
    // for it and a would not be bold. The nested pair shows that b stays bold until the outer tag
    // ends.
    const auto runs = LayOut("</b><B>a<b></B>b</B><i>c</I><SUP>d</SUP><BIG><BIG><SMALL>e");
    ASSERT_EQ(runs.size(), 5);
    EXPECT_TRUE(runs[0].font.bold() && runs[1].font.bold() && !runs[1].font.italic());
    EXPECT_TRUE(runs[2].font.italic() && !runs[2].font.bold());
    EXPECT_EQ(runs[2].box.topLeft(), runs[1].box.topRight() + QPoint(1, 0));
    EXPECT_EQ(runs[3].box.y(), kMargin - QFontMetrics(m_font).ascent() / 2);
    EXPECT_EQ(runs[4].box.y(), kMargin);
    EXPECT_EQ(runs[4].font.pixelSize(), 13);
}

TEST_F(Html, AFontTagLastsUntilAnyEndTagAndASizeLowersWhatFollows) {
    const auto runs = LayOut(R"(<FONT FACE="Serif"><FONT COLOR="red" SIZE="2">x</FONT>y)");
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].segment->style.color, QColor(Qt::red));
    EXPECT_EQ(runs[0].font.pixelSize(), 14);
    EXPECT_FALSE(runs[1].segment->style.color);
    // Lays out anew and so replaces the segments, which is why the styles are checked first.
    EXPECT_EQ(runs[1].font, LayOut("y")[0].font);
    EXPECT_EQ(runs[1].box.y(), kMargin + QFontMetrics(runs[0].font).descent());
}

TEST_F(Html, AttributesMayBeQuotedInSeveralWays) {
    for (const char* tag : {"<font color=blue>", "<FONT x COLOR='blue'>",
                            R"(<font color=blue bgcolor="red">)", R"(<font face="open color=blue>)"})
        EXPECT_EQ(StyleAfter(tag).color, QColor(Qt::blue)) << tag;
    EXPECT_FALSE(StyleAfter("<font size=3 color=blue>").color);

    for (const char* tag : {R"(<A HREF="HTTP://A/?b&amp;C">)", "<a id=1 href='http://a/?b&c'>",
                            "<a href=http://a/?b&c x>", R"(<a href="http://a/?b&c x>)"})
        EXPECT_EQ(StyleAfter(tag).linkTarget, "http://a/?b&c") << tag;
    EXPECT_FALSE(StyleAfter("<a href=b></A>").linkTarget);
}

TEST_F(Html, TextLosesUnknownTagsAndLineEndsButNotUnknownEntities) {
    // Entities are decoded once: &amp;lt; becomes &lt; and not a bracket.
    EXPECT_THAT(Lines("a&lt;b&gt;<P x>\r\n&amp;lt;&yen;&trade;"), ElementsAre("a<b>&lt;&yen;™"));
    for (const char* unclosed : {"a<", "a<FONT color=", "a<HR", "a<A href"})
        EXPECT_THAT(Lines(unclosed), ElementsAre("a"));
}

TEST_F(Html, LinesWrapAtBlanksOnlyAndEndWithThePage) {
    // Wide enough for two words and part of the third, which therefore has to wrap.
    const int width = QFontMetrics(m_font).horizontalAdvance("one two th");
    EXPECT_THAT(Lines("one two three", width), ElementsAre("one two ", "three"));
    EXPECT_THAT(Lines("one two&nbsp;three", width), ElementsAre("one ", "two\u00A0three"));
    EXPECT_THAT(Lines("one <B>unbreakable_word", width), ElementsAre("one ", "unbreakable_word"));
    // Lines that would pass the page's lower edge are dropped: with a font 15 high, (90 - 4) / 15
    // leaves 5.
    EXPECT_EQ(Lines(QString("word ").repeated(10'000), width).size(),
              (90 - kMargin) / QFontMetrics(m_font).height());
}

TEST_F(Html, BreaksRulesAndCentring) {
    const int pitch = QFontMetrics(m_font).height() + 6;
    const auto runs = LayOut("a<BR> b<HR SIZE=3><CENTER>c");
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(runs[1].text, "b");
    EXPECT_EQ(runs[1].box.topLeft(), QPoint(kMargin, kMargin + pitch));
    // The rule reaches past both margins: from -4, with a width of 308.
    EXPECT_EQ(runs[2].box, QRect(-kMargin, kMargin + 2 * pitch, 300 + 2 * kMargin, 3));
    EXPECT_EQ(runs[3].box.topLeft(),
              QPoint(kMargin + (300 - runs[3].box.width()) / 2, kMargin + 2 * pitch + 3));
}

TEST(PageBody, IsWhatStandsBetweenUpperCaseBodyTags) {
    EXPECT_EQ(PageBody("<HTML><BODY bgcolor=x>\r\n 课<B></BODY>after"), "课<B>");
    // The same character as above, here in its two GB bytes instead of UTF-8.
    EXPECT_EQ(PageBody("<BODY >\xBF\xCE"), "课");
    // No body is found if the tag is in lower case, lacks the blank after its name, is never
    // closed or follows the end tag.
    for (const char* page : {"<body >a</body>", "<BODY>a</BODY>", "<BODY a", "</BODY><BODY >a", ""})
        EXPECT_FALSE(PageBody(page)) << page;
}

}  // namespace
