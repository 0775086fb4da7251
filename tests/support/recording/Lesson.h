#pragma once

// Pictures like those of a lesson, the same in every run.

#include "tests/support/Picture.h"

/// A coloured title bar over lines of black letters on white. Each number gives another slide.
Picture Slide(int number, int width, int height);

/// Soft shapes with fine grain. It is a window on an endless picture, so moving it gives a film.
Picture Photograph(const Area& window);

void Paste(const Picture& part, int x, int y, Picture& picture);
