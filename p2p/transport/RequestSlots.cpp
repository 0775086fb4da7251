#include "p2p/transport/RequestSlots.h"

int CRequestSlots::GetRequestCounter() const {
    int retries = 0;
    for (const BlockPtr& request : Outstanding()) retries += request->retries;
    return retries;
}

BlockRequest* CRequestSlots::GetFirstRequest() const {
    BlockRequest* first = nullptr;
    for (const BlockPtr& request : Outstanding())
        if (!first || request->start < first->start) first = request.get();
    return first;
}

BlockPtr CRequestSlots::Take(const BlockRequest& request) {
    return std::move(m_pRequest[m_pRequest[0].get() == &request ? 0 : 1]);
}

CRequestSlots::Received CRequestSlots::ReceiveData(std::uint32_t position, ByteView bytes, bool keep) {
    for (BlockPtr& request : m_pRequest) {
        if (!request || request->NextPosition() != position) continue;
        const ByteView wanted =
            bytes.first(std::min<std::size_t>(bytes.size(), request->length - request->filled));
        if (keep) {
            request->buffer.resize(request->filled);
            CByteWriter(request->buffer).Append(wanted);
        }
        request->filled += wanted.size();
        return {.bytes = wanted, .completed = request->IsFilled() ? std::move(request) : nullptr};
    }
    return {};
}
