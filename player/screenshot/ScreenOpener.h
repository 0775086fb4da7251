#pragma once

#include <functional>
#include <memory>

#include "platform/Screen.h"

/// Gives null when the screen cannot be read.
using ScreenOpener = std::function<std::unique_ptr<CScreen>()>;
