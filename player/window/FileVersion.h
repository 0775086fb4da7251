#pragma once

#include <QString>

/// The version that a player's executable carries, such as 1.0.4.4; empty when it has none.
QString GetFileVersionText(const QString& path);
