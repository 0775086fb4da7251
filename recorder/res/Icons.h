#pragma once

#include <QCursor>
#include <QIcon>

enum class Icon { Orvex, Recording, Start, Pause, Stop, Settings, Pen, About, Folder, Play, Close };

/// A drawing that is sharp at any size.
QIcon LoadIcon(Icon icon);

/// A pencil that points with its tip.
QCursor LoadPenCursor();
