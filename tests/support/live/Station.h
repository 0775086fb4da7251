#pragma once

#include <list>

#include "tests/support/programme/ProgrammeTool.h"

/// A programme server on port 9032 with its broadcasters, for a Talvin to tune in to.
class CStation {
public:
    /// `serverOptions` go to the programme server.
    explicit CStation(Command serverOptions = {});

    /// Records H.264 and AAC with Orvex's engine: slides with a large patch of each colour in turn, and the
    /// microphone's tone.
    std::filesystem::path Record(const std::vector<std::uint32_t>& colours, std::chrono::seconds timeForEach,
                                 int framesPerSecond = 10) const;
    /// `how` is "--live" or "--file". Programmes are numbered from 1, and on air when this returns.
    CProgrammeTool& Broadcast(const std::string& how, const std::filesystem::path& file);

    CProgrammeTool& Server() { return m_server; }
    std::filesystem::path UploadFolder() const { return m_uploads.Path(); }

private:
    CTempDir m_recordings;
    CTempDir m_uploads;
    /// After m_uploads, which it is told of.
    CProgrammeTool m_server;
    std::list<CProgrammeTool> m_broadcasters;
};
