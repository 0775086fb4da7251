#pragma once

// Addresses and scripts that are put together from outside text, which must stay data in them.

#include <QString>
#include <QUrl>

/// The last four characters, lower-cased.
QString ExtensionOf(const QString& path);
/// Whether the name ends like one of the recorder's five formats.
bool IsRecording(const QString& path);

/// web/play.htm. The player's folder ends in a slash.
QUrl GetLocalPageUrl(const QString& exeDir);
/// The local page with the query that makes it show the file.
QUrl GetLocalPageUrl(const QString& exeDir, const QString& path);

/// The script that asks the online page for help on a command-line word.
QString HelpScript(const QString& word);

/// The makers' site followed by a page's text; empty when that would lead anywhere else.
QUrl SitePageUrl(const QString& site, const QString& text);

/// A string literal of JavaScript that stands for exactly this text.
QString ScriptLiteral(const QString& text);
