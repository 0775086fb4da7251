#pragma once

// Stream frames as a broadcaster writes them. The player has a reader of its own, which these check.

#include "shared/Bytes.h"

constexpr int kFrameHeaderBytes = 4;

enum class BroadcastFrame : std::uint8_t { kHeader = 0x8E, kKey = 0x89, kTag = 0x68, kContinuation = 0x7C };

void AppendFrame(Bytes& out, BroadcastFrame type, ByteView body);

/// A FrameClassifier.
int ClassifyBroadcastFrame(const unsigned char* header, int* frameLength);
