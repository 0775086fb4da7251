#include "tests/support/StatusText.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <array>
#include <optional>

namespace {

// The box as the window draws it: its place from the window's top-right corner, its colours and font.
constexpr int kBoxFromRight = 236;
constexpr int kBoxTop = 4;
constexpr int kBoxWidth = 160;
constexpr int kBoxHeight = 21;
constexpr int kTextMargin = 6;
constexpr int kFontPixels = 13;
constexpr std::uint32_t kBoxFill = 0xC8E362;
// Inside the rounded edge.
constexpr Area kInside{2, 2, kBoxWidth - 4, kBoxHeight - 4};
// Antialiased edges may come out a shade apart; a wrong or missing glyph differs in dozens of pixels.
constexpr int kChannelTolerance = 48;
constexpr int kMostStrayPixels = 6;

/// Fonts are found through the display's application object. A test may not have made one; the one made
/// here lasts for one drawing, as one left to the end of the program would outlive the display.
class CFontAccess {
public:
    CFontAccess() {
        if (!QCoreApplication::instance()) m_own.emplace(m_argc, m_argv.data());
    }

private:
    int m_argc = 1;
    char m_name[14] = "status-reader";
    std::array<char*, 2> m_argv{m_name, nullptr};
    std::optional<QGuiApplication> m_own;
};

Picture ExpectedBox(const std::string& text) {
    const CFontAccess fonts;
    QImage image(kBoxWidth, kBoxHeight, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(kBoxFill));
    QPainter painter(&image);
    QFont font("宋体");
    font.setPixelSize(kFontPixels);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRect line(kTextMargin, 0, kBoxWidth - 2 * kTextMargin, kBoxHeight);
    painter.drawText(
        line, Qt::AlignVCenter | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(QString::fromStdString(text), Qt::ElideRight, line.width()));
    painter.end();
    Picture picture{.width = kBoxWidth, .height = kBoxHeight};
    for (int y = 0; y < kBoxHeight; ++y)
        for (int x = 0; x < kBoxWidth; ++x) picture.pixels.push_back(image.pixel(x, y) & 0xFFFFFF);
    return picture;
}

int StrayPixels(const Picture& shown, const Picture& expected) {
    int stray = 0;
    for (int y = kInside.y; y < kInside.y + kInside.height; ++y)
        for (int x = kInside.x; x < kInside.x + kInside.width; ++x) {
            const std::uint32_t a = shown.At(x, y);
            const std::uint32_t b = expected.At(x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
                    kChannelTolerance) {
                    ++stray;
                    break;
                }
        }
    return stray;
}

Picture ShownBox(const CTalvinDriver& talvin) {
    const Area window = WindowArea(talvin.Window());
    return Screenshot().Crop(
        {window.x + window.width - kBoxFromRight, window.y + kBoxTop, kBoxWidth, kBoxHeight});
}

}  // namespace

bool StatusSays(const CTalvinDriver& talvin, const std::string& text) {
    return StrayPixels(ShownBox(talvin), ExpectedBox(text)) <= kMostStrayPixels;
}

testing::AssertionResult WaitForStatus(const CTalvinDriver& talvin, const std::string& text) {
    if (WaitUntil([&] { return StatusSays(talvin, text); })) return testing::AssertionSuccess();
    const int stray = StrayPixels(ShownBox(talvin), ExpectedBox(text));
    KeepScreenshot("status-not-" + std::to_string(std::hash<std::string>{}(text) % 10'000));
    return testing::AssertionFailure()
           << "the status box does not say \"" << text << "\" (" << stray << " pixels differ)";
}
