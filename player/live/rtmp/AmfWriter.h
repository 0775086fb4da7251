#pragma once

#include "shared/Bytes.h"

/// Builds the AMF0 body of a command with librtmp's encoders.
class CAmfWriter {
public:
    CAmfWriter& Number(double value);
    CAmfWriter& String(std::string_view text);
    CAmfWriter& Null();

    CAmfWriter& BeginObject();
    /// Inside an object: the name of the value that follows.
    CAmfWriter& Name(std::string_view name);
    CAmfWriter& Property(std::string_view name, std::string_view text) { return Name(name).String(text); }
    CAmfWriter& Property(std::string_view name, double value) { return Name(name).Number(value); }
    CAmfWriter& EndObject();

    ByteView Body() const { return m_body; }

private:
    CAmfWriter& Encode(std::size_t payloadSize, auto encoder, auto value);

    Bytes m_body;
};
