#pragma once

#include <optional>
#include <string>

#include "platform/posix/FileDescriptor.h"
#include "tests/support/Process.h"

/// An X server beside the test desktop's own, which a test may end as a logout or a crash ends one.
/// While it lives, DISPLAY names it, for the test and for every program that the test starts.
class CXServer {
public:
    /// Width x height x depth. Returns once clients can connect.
    explicit CXServer(const std::string& screen = "1024x768x24");
    CXServer(const CXServer&) = delete;
    CXServer& operator=(const CXServer&) = delete;
    ~CXServer();

    /// Sends the signal and waits until the server has gone.
    [[nodiscard]] bool End(int signal);

private:
    std::string m_before;
    CFileDescriptor m_number;
    std::optional<CProcess> m_process;
};
