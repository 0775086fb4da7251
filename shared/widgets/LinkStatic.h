#pragma once

#include <QLabel>
#include <string>

class CDesktop;

/// A plain text that opens an address when it is clicked.
class CLinkStatic : public QLabel {
public:
    static constexpr QColor kBlue{0, 0, 255};
    static constexpr QColor kGreen{0, 128, 0};

    /// `defaultPage` becomes the URL of a link that is clicked without having one.
    CLinkStatic(const QString& text, CDesktop& desktop, std::string defaultPage, QWidget* parent = nullptr);

    void SetUrl(std::string url);
    /// Without a colour of its own, a link is blue once it has a URL and green before.
    void SetLinkColor(const QColor& color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void UpdateColor();

    CDesktop& m_desktop;
    std::string m_defaultPage;
    std::string m_url;
    QColor m_linkColor;
};
