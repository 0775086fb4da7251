#include "player/live/rtmp/RtmpCommand.h"

#include "shared/ByteReader.h"

namespace {

constexpr int kNameIndex = 0;
constexpr int kTransactionIndex = 1;
constexpr int kObjectIndex = 2;
constexpr int kDeepestNesting = 16;

bool SkipValue(CByteReader& in, int depth);

bool SkipProperties(CByteReader& in, int depth) {
    constexpr std::size_t kEndMarkerSize = 3;
    while (CByteReader(in).U24Be() != AMF_OBJECT_END) {
        in.Skip(in.U16Be());
        if (!SkipValue(in, depth)) return false;
    }
    in.Skip(kEndMarkerSize);
    return true;
}

bool SkipElements(CByteReader& in, int depth) {
    for (std::uint32_t count = in.U32Be(); count > 0; --count) {
        if (!SkipValue(in, depth)) return false;
    }
    return in.Ok();
}

bool SkipValue(CByteReader& in, int depth) {
    if (depth > kDeepestNesting) return false;
    switch (in.U8()) {
    case AMF_NULL:
    case AMF_UNDEFINED:
        break;
    case AMF_BOOLEAN:
        in.Skip(1);
        break;
    case AMF_NUMBER:
        in.Skip(sizeof(double));
        break;
    case AMF_DATE:
        in.Skip(sizeof(double) + sizeof(std::int16_t));
        break;
    case AMF_STRING:
        in.Skip(in.U16Be());
        break;
    case AMF_LONG_STRING:
        in.Skip(in.U32Be());
        break;
    case AMF_ECMA_ARRAY:
        in.Skip(sizeof(std::uint32_t));
        [[fallthrough]];
    case AMF_OBJECT:
        return SkipProperties(in, depth + 1);
    case AMF_STRICT_ARRAY:
        return SkipElements(in, depth + 1);
    default:
        return false;
    }
    return in.Ok();
}

/// librtmp's decoder reads past the end of damaged values and recurses without limit, so it is
/// given only what has been walked through here.
bool IsSoundCommand(ByteView body) {
    if (body.empty() || body.front() != AMF_STRING) return false;
    for (CByteReader in(body); in.Remaining() > 0;) {
        if (!SkipValue(in, 0)) return false;
    }
    return true;
}

std::string_view ToText(const AVal& value) {
    return {value.av_val, static_cast<std::size_t>(value.av_len)};
}

}  // namespace

CRtmpCommand::CRtmpCommand(ByteView body) {
    if (!IsSoundCommand(body)) return;
    if (AMF_Decode(&m_values, AsText(body).data(), static_cast<int>(body.size()), false) < 0)
        AMF_Reset(&m_values);
}

std::string_view CRtmpCommand::Name() const {
    return Text(kNameIndex);
}

double CRtmpCommand::TransactionId() const {
    const AMFObjectProperty* value = Value(kTransactionIndex, AMF_NUMBER);
    return value ? value->p_vu.p_number : 0;
}

double CRtmpCommand::NumberInObject(std::string_view property) const {
    const AMFObjectProperty* value = Value(kObjectIndex, AMF_OBJECT);
    if (!value) return 0;
    const AMFObject& object = value->p_vu.p_object;
    for (const AMFObjectProperty& member : std::span(object.o_props, object.o_num)) {
        if (member.p_type == AMF_NUMBER && ToText(member.p_name) == property) return member.p_vu.p_number;
    }
    return 0;
}

std::string_view CRtmpCommand::TextArgument() const {
    return Text(kFirstArgument);
}

const AMFObjectProperty* CRtmpCommand::Value(int index, AMFDataType type) const {
    return index < ValueCount() && m_values.o_props[index].p_type == type ? &m_values.o_props[index]
                                                                          : nullptr;
}

std::string_view CRtmpCommand::Text(int index) const {
    const AMFObjectProperty* value = Value(index, AMF_STRING);
    return value ? ToText(value->p_vu.p_aval) : std::string_view();
}
