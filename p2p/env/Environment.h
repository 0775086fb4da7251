#pragma once

#include "p2p/env/FileStore.h"
#include "p2p/env/Network.h"
#include "p2p/env/Timers.h"
#include "platform/Clock.h"

/// Message boxes; the texts are UTF-8.
class CMessages {
public:
    virtual ~CMessages() = default;
    /// Returns once the user has read it.
    virtual void ShowAndWait(std::string_view text) = 0;
    /// Returns at once. While one such message is on show, further ones are dropped.
    virtual void ShowAside(std::string_view text) = 0;
};

/// All that a session knows of the world: the real one (host/), or a simulation.
struct Environment {
    const CClock& clock;
    CTimers& timers;
    CNetwork& network;
    CFileStore& files;
    CMessages& messages;
};
