#pragma once

#include "shared/Bytes.h"
#include "shared/transfer/ReplyStatus.h"

/// Reads the server's records, however they are split, until one settles the upload.
class CUploadReply {
public:
    [[nodiscard]] ReplyStatus Append(ByteView bytes);

private:
    Bytes m_held;
};
