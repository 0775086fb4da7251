#pragma once

#include <QString>
#include <optional>

/// "host:port/number", perhaps with "#password"; or "host:port/name.ext" for an on-demand file.
struct ProgrammeAddress {
    /// Without the password: the only form that is ever shown or stored.
    QString text;
    QString host;
    std::uint16_t port = 0;
    int number = 0;
    QString password;
    /// Empty unless the address names an on-demand file.
    QString fileName;
};

std::optional<ProgrammeAddress> ParseProgrammeAddress(const QString& text);

/// Makes an address of what a user may type: a bare number, a KZMP address or a web link with "?p=".
QString CompleteProgrammeAddress(const QString& typed, const QString& defaultHost);

QString WithoutPassword(const QString& text);
