#pragma once

#include <librtmp/amf.h>

#include "shared/Bytes.h"

/// The decoded values of a command: its name, its transaction id, its object, and then its
/// arguments. It points into the body. A body that is not a command in sound AMF0 has no values.
class CRtmpCommand {
public:
    static constexpr int kFirstArgument = 3;

    explicit CRtmpCommand(ByteView body);
    CRtmpCommand(const CRtmpCommand&) = delete;
    CRtmpCommand& operator=(const CRtmpCommand&) = delete;
    ~CRtmpCommand() { AMF_Reset(&m_values); }

    int ValueCount() const { return m_values.o_num; }

    // A value that is missing or of another type is empty or zero.
    std::string_view Name() const;
    double TransactionId() const;
    double NumberInObject(std::string_view property) const;
    std::string_view TextArgument() const;

private:
    const AMFObjectProperty* Value(int index, AMFDataType type) const;
    std::string_view Text(int index) const;

    AMFObject m_values{};
};
