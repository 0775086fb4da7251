#pragma once

#include "tests/support/Files.h"
#include "tests/support/Process.h"

/// One of this folder's programs, running in the background, with what it has printed.
///
///     CProgrammeTool server("programme-server");
///     ASSERT_TRUE(server.WaitFor("listening"));
///     CProgrammeTool source("broadcaster", {"--live", flv});
///     ASSERT_TRUE(server.WaitFor("on air"));
class CProgrammeTool {
public:
    explicit CProgrammeTool(const std::string& name, Command arguments = {});

    CProcess& Process() { return m_process; }
    std::string Output() const;
    [[nodiscard]] bool WaitFor(const std::string& text) const;

private:
    CTempDir m_folder;
    CProcess m_process;
};
