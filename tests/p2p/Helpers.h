#pragma once

#include <gmock/gmock.h>

#include "tests/support/swarm/Stage.h"

/// Hexadecimal bytes, with 'text' between them standing for its own characters.
Bytes Wire(std::string_view notation);

/// Bytes that differ from place to place, so that one in the wrong place shows.
Bytes Pattern(std::size_t length, std::uint32_t from = 0);

/// Takes the block requests that a peer has heard.
std::vector<WantedBlock> TakeRequests(CPuppet& peer);
/// Sends the pattern for that range.
void SendBlock(CPuppet& peer, BlockRange range);
/// Takes the data that a peer has heard, joined up.
Bytes TakeData(CPuppet& peer);

/// Reads and consumes up to that many bytes, as far as they are there.
Bytes Consume(CSimulatedSession& session, std::size_t length);
