#pragma once

#include "codeconverter.h"
#include "converter.h"

#include <string_view>

// Converting through the codec itself, as libirshape does, without loading
// the library.
class CodecConverter : public CodeConverter
{
public:
    QByteArray ConvertCode(QByteArrayView pulseBody) override
    {
        return QByteArray::fromStdString(
            ircodec::convertPulseBody(std::string_view(pulseBody.data(), pulseBody.size())));
    }
};
