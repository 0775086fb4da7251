#pragma once

#include <string>

// File names that come from the server. They arrive in code page 936 with either kind of separator, and
// leave here as UTF-8.

/// What follows the last separator.
std::string BaseNameOf(std::string_view wireName);

/// The name as a path with slashes.
std::string LocalNameOf(std::string_view wireName);

/// False for a name that is empty or would lead out of the folder that it is appended to.
bool StaysInsideFolder(std::string_view localName);
