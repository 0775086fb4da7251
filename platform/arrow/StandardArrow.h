#pragma once

#include "platform/Cursor.h"

/// Neither X11 nor a screen cast has a standard arrow whose pixels a program could ask for, so every
/// cursor source draws this one. Its serial is 1, which no other shape has.
CursorImage DrawStandardArrow();
