#include "shared/transfer/UploadReply.h"

#include "shared/ByteReader.h"
#include "shared/transfer/UploadRecord.h"

ReplyStatus CUploadReply::Append(ByteView bytes) {
    CByteWriter(m_held).Append(bytes);
    CByteReader in(m_held);
    std::size_t skipped = 0;
    while (in.Ok()) {
        skipped = in.Position();
        in.Skip(1);  // the marker
        const auto command = static_cast<UploadCommand>(in.U8());
        const std::size_t length = in.U16Le();
        if (in.Ok() && command != UploadCommand::Skip)
            return command == UploadCommand::Done ? ReplyStatus::Complete : ReplyStatus::Failed;
        in.Skip(length);
    }
    m_held.erase(m_held.begin(), m_held.begin() + static_cast<std::ptrdiff_t>(skipped));
    return ReplyStatus::Incomplete;
}
