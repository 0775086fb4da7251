#pragma once

// What the player adds to the user's desktop when asked to.

#include <filesystem>

class CDesktop;
struct DesktopEntry;

enum class Registration { Done, NewerPlayerKept, Failed };

/// Makes KZMP addresses start this player, unless one that is at least as new has them already.
[[nodiscard]] Registration RegisterUrlProtocol(CDesktop& desktop, const DesktopEntry& self);

/// Copies the decoder filter and the codec library to where GStreamer finds the user's plug-ins.
[[nodiscard]] bool InstallDecoder(const std::filesystem::path& codecFolder,
                                  const std::filesystem::path& userDataFolder);
