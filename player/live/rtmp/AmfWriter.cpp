#include "player/live/rtmp/AmfWriter.h"

#include <librtmp/amf.h>

#include "shared/ByteWriter.h"

CAmfWriter& CAmfWriter::Encode(std::size_t payloadSize, auto encoder, auto value) {
    constexpr std::size_t kRoomForMarkerAndLength = 8;
    const std::size_t start = m_body.size();
    m_body.resize(start + kRoomForMarkerAndLength + payloadSize);
    char* const begin = reinterpret_cast<char*>(m_body.data());
    m_body.resize(encoder(begin + start, begin + m_body.size(), value) - begin);
    return *this;
}

CAmfWriter& CAmfWriter::Number(double value) {
    return Encode(sizeof value, AMF_EncodeNumber, value);
}

CAmfWriter& CAmfWriter::String(std::string_view text) {
    // The encoder only reads it, but wants a pointer even for no characters.
    const AVal value{const_cast<char*>(text.empty() ? "" : text.data()), static_cast<int>(text.size())};
    return Encode(text.size(), AMF_EncodeString, &value);
}

CAmfWriter& CAmfWriter::Null() {
    m_body.push_back(AMF_NULL);
    return *this;
}

CAmfWriter& CAmfWriter::BeginObject() {
    m_body.push_back(AMF_OBJECT);
    return *this;
}

CAmfWriter& CAmfWriter::Name(std::string_view name) {
    CByteWriter(m_body).U16Be(name.size()).Text(name);
    return *this;
}

CAmfWriter& CAmfWriter::EndObject() {
    CByteWriter(m_body).U24Be(AMF_OBJECT_END);
    return *this;
}
