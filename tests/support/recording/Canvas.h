#pragma once

#include <memory>

#include "tests/support/Picture.h"

/// Shows pictures on the test desktop, behind all windows.
class CCanvas {
public:
    CCanvas();
    ~CCanvas();

    Area Screen() const;
    /// Returns when the X server has drawn it.
    void Show(const Picture& picture, int x = 0, int y = 0);
    /// The whole screen in one colour, at once. Returns when the X server has drawn it.
    void Fill(std::uint32_t colour);

private:
    struct X11;
    std::unique_ptr<X11> m_x11;
};
