#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/HotKeys.h"

/// A function key, and what it does in the words that the desktop's shortcut settings show.
struct PortalHotKey {
    int functionKey = 0;
    std::string description;
};

/// The keys through the desktop's global-shortcuts portal, which reach us whatever has the keyboard. They
/// are bound at once, and the desktop may ask the user to confirm them meanwhile; the keys that it did not
/// bind fail RegisterHotKey(). Null where the desktop has no such portal.
std::unique_ptr<CHotKeys> OpenPortalHotKeys(const std::vector<PortalHotKey>& keys);
