#pragma once

#include <QStringList>
#include <variant>

#include "player/skin/Command.h"

class QPoint;
class QWidget;

/// Nothing, a command, or an entry of the history.
using MenuChoice = std::variant<std::monostate, Command, QString>;

/// Pops the player's menu up above the point and waits for the user's choice.
MenuChoice TrackPlayerMenu(QWidget& window, QPoint onScreen, const QStringList& history);
