#include "player/live/TagAssembler.h"

#include "player/live/LiveTag.h"
#include "player/live/StreamFrame.h"
#include "shared/ByteWriter.h"

ByteView CTagAssembler::Add(ByteView frame) {
    if (StreamFrameHeader::Of(frame).type != FrameType::Continuation) {
        m_tag.clear();
        m_bCollecting = true;
    }
    const ByteView fragment = FrameBody(frame);
    if (StreamFrameHeader::kSize + m_tag.size() + fragment.size() > kCapacity) m_bCollecting = false;
    if (!m_bCollecting) return {};

    CByteWriter(m_tag).Append(fragment);
    m_bCollecting = m_tag.size() < DeclaredTagLength(m_tag);
    return m_bCollecting ? ByteView() : m_tag;
}
