#pragma once

#include <Qt>

/// For a window that stays on top exactly where it is put, without a frame or a task bar button.
constexpr Qt::WindowFlags kUnmanagedWindow =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint;
