#pragma once

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

/// What the tags so far have changed. Empty members leave the control's own font and colours.
struct HtmlStyle {
    // These count the open tags; a style is on while any is open.
    int bold = 0;
    int italic = 0;
    int underline = 0;
    int center = 0;
    int strike = 0;
    int subscript = 0;
    int superscript = 0;

    /// In pixels.
    int sizeChange = 0;
    QString face;
    std::optional<QColor> color;
    std::optional<QColor> background;
    std::optional<QString> linkTarget;
    int ruleThickness = 2;
};

struct HtmlSegment {
    enum class Kind {
        Text,
        LineBreak,
        /// A line break with a rule below it.
        Rule,
        /// The end of text in a FONT size of its own; what follows is lower by that font's descent.
        SizeEnd,
    };

    Kind kind = Kind::Text;
    QString text;
    HtmlStyle style;
};

/// Splits a small subset of HTML into runs of one style. Unknown tags are skipped, and a tag that
/// never closes is dropped with all that follows it.
class CHtmlScanner {
public:
    static std::vector<HtmlSegment> Scan(QString html);

private:
    void ScanStep(QStringView& rest);
    void OnTag(QStringView tag);
    bool OnPairedTag(QStringView name, bool opens);
    void BeginFont(QStringView attributes);
    void EndFont();
    void ResetFont();
    void Add(HtmlSegment::Kind kind, QString text = {});

    std::vector<HtmlSegment> m_segments;
    HtmlStyle m_style;
    bool m_sizeApplied = false;
    bool m_dropBlank = false;
};
