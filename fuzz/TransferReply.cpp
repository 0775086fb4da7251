// What a server answers the transfer socket must mean the same however the network splits it.
#include <cstdlib>

#include "shared/transfer/HttpReply.h"
#include "shared/transfer/UploadReply.h"

namespace {

// Stops at the piece that settles the reply, so nothing is appended after that. Empty input never
// enters the loop, so a piece size of 0 does no harm there.
template <typename Reply>
ReplyStatus Feed(Reply& reply, ByteView bytes, std::size_t pieceSize) {
    ReplyStatus status = ReplyStatus::Incomplete;
    for (std::size_t at = 0; at < bytes.size() && status == ReplyStatus::Incomplete; at += pieceSize)
        status = reply.Append(bytes.subspan(at, std::min(pieceSize, bytes.size() - at)));
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView bytes(data, size);
    // 300 bytes go in pieces of 1 + 6 + 1 = 8. The last term grows with the input and keeps the
    // pieces to 256 at most.
    const std::size_t pieceSize = 1 + size % 7 + size / 256;

    CUploadReply wholeUpload;
    CUploadReply splitUpload;
    if (Feed(wholeUpload, bytes, size) != Feed(splitUpload, bytes, pieceSize)) std::abort();

    CHttpReply wholePage;
    CHttpReply splitPage;
    const ReplyStatus status = Feed(wholePage, bytes, size);
    if (status != Feed(splitPage, bytes, pieceSize)) std::abort();
    // Bodies of unfinished replies are compared too; only after a failure may they differ.
    if (status != ReplyStatus::Failed && wholePage.Body() != splitPage.Body()) std::abort();
    return 0;
}
