#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TalvinDriver.h"

/// Whether Talvin's status box shows this text, read from the screen: the text is drawn here in the
/// box's font and colours and laid over what the box shows. An empty text asks for an empty box.
bool StatusSays(const CTalvinDriver& talvin, const std::string& text);
/// Waits until it does; on failure the message says how far it is, and a screenshot is kept.
[[nodiscard]] testing::AssertionResult WaitForStatus(const CTalvinDriver& talvin, const std::string& text);
