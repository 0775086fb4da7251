#pragma once

#include <string>

#include "player/programme/StreamingLibrary.h"
#include "shared/Bytes.h"

/// Stands behind Quelm's exports, with one session at a time, and says whatever a test wants.
struct FakeQuelm {
    FakeQuelm();
    static StreamingLibrary Exports();

    /// Calls back with a status text, given in UTF-8.
    void Report(std::string_view status) const;
    void Receive(ByteView bytes);

    bool refusesLogin = false;
    bool isOnline = true;
    bool isFile = false;
    /// Given whole by the next read of a live programme.
    Bytes storedHeader;
    Bytes data;
    std::size_t position = 0;

    /// The calls that tell the library something, with their arguments.
    std::vector<std::string> calls;
    SessionStatusCallback callback = nullptr;
    void* user = nullptr;
};
