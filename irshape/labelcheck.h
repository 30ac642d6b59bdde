#pragma once

#include "protocol.h"

#include <string>
#include <string_view>

namespace ircodec {

// Whether a decoded code says what a strict decoder of the same capture
// said: the same protocol name and the same value for every field both
// name. Toggle bits and repeat counts are not fields of a code.
bool labelAgrees(const ircodec::Code &code, std::string_view label, std::string_view labelValue);

// "NECext D=152 S=111 F=8"
std::string codeText(const ircodec::Code &code);

} // namespace ircodec
