#pragma once

#include <QString>

/// Replaces the entities that we know by their characters; others stay as they are written.
QString DecodeEntities(QStringView text);

/// The whole number that the text begins with, after any blanks, or 0. Very large ones are limited.
int ClampedLeadingNumber(QStringView text);
