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
    if (m_pRequest[0].get() == &request) std::swap(m_pRequest[0], m_pRequest[1]);
    return std::move(m_pRequest[1]);
}

CRequestSlots::Received CRequestSlots::ReceiveData(std::uint32_t position, ByteView bytes, bool keep) {
    for (const BlockPtr& request : Outstanding()) {
        if (request->NextPosition() != position) continue;
        const ByteView wanted =
            bytes.first(std::min<std::size_t>(bytes.size(), request->length - request->filled));
        if (keep) {
            request->buffer.resize(request->filled);
            CByteWriter(request->buffer).Append(wanted);
        }
        request->filled += wanted.size();
        return {.bytes = wanted, .completed = request->IsFilled() ? Take(*request) : nullptr};
    }
    return {};
}
