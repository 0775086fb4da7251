#pragma once

#include <QFont>
#include <QRect>
#include <span>

#include "recorder/app/info/HtmlScanner.h"

/// The part of a text segment that stands on one line, or a rule.
struct HtmlRun {
    const HtmlSegment* segment = nullptr;
    QRect box;
    QString text;
    QFont font;
};

/// Places segments from left to right and wraps them at blanks. What does not fit is left out.
class CHtmlLayout {
public:
    struct Page {
        QSize size;
        /// Also the top margin.
        int leftMargin = 0;
        int rightMargin = 0;
        QFont font;
    };

    /// The runs point into `segments`.
    static std::vector<HtmlRun> LayOut(std::span<const HtmlSegment> segments, const Page& page);

private:
    explicit CHtmlLayout(const Page& page) : m_page(page), m_x(page.leftMargin), m_y(page.leftMargin) {}

    bool IsFull() const { return m_y >= m_page.size.height() - 1; }
    QFont FontFor(const HtmlStyle& style) const;
    void Place(const HtmlSegment& segment);
    void DrawWrapped(const HtmlSegment& segment, const QFont& font);
    qsizetype FittingLength(QStringView text, const QFontMetrics& metrics) const;

    const Page& m_page;
    int m_x;
    int m_y;
    std::vector<HtmlRun> m_runs;
};
