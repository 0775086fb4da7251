#pragma once

class QString;

/// Starts Talvin with one argument: a file to play, or "1" for the online help. `workingFolder` is
/// relative to the recorder's own folder.
void LaunchPlayer(const QString& argument, const char* workingFolder = ".");
