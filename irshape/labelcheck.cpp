#include "labelcheck.h"

#include <cctype>
#include <map>
#include <sstream>

namespace {

// Fields of a label text: "D=4 F=8 bytes=00 FF 04 FB +1 repeat frame(s)".
std::map<std::string, std::string> fieldsOf(std::string_view text)
{
    std::map<std::string, std::string> fields;
    std::istringstream in{std::string(text)};
    std::string token;
    std::string bytesKey;
    while (in >> token) {
        const auto eq = token.find('=');
        if (eq != std::string::npos) {
            const std::string key = token.substr(0, eq);
            fields[key] = token.substr(eq + 1);
            bytesKey = key == "bytes" ? key : std::string();
        } else if (!bytesKey.empty() && token.size() == 2 && std::isxdigit(static_cast<unsigned char>(token[0]))
                   && std::isxdigit(static_cast<unsigned char>(token[1]))) {
            fields[bytesKey] += " " + token;
        } else {
            bytesKey.clear();
        }
    }
    return fields;
}

} // namespace

namespace ircodec {

namespace {

// Protocols whose frames a strict check of the durations alone cannot tell
// from the one its label names: Pioneer and NEC2 send NEC's frame, told
// apart by the carrier and by how a held key repeats.
bool sameFrames(std::string_view label, ProtocolId ours)
{
    return (label == "NEC" || label == "NECext") && (ours == ProtocolId::Pioneer || ours == ProtocolId::Nec2);
}

} // namespace

bool labelAgrees(const ircodec::Code &code, std::string_view label, std::string_view labelValue)
{
    const ircodec::ProtocolInfo *info = ircodec::protocolInfo(code.protocol);
    if (!info || (label != info->label && !sameFrames(label, code.protocol)))
        return false;
    const auto ours = fieldsOf(ircodec::fieldText(code));
    const auto theirs = fieldsOf(labelValue);
    for (const auto &[key, value] : theirs) {
        if (key == "T")
            continue;
        const auto it = ours.find(key);
        if (it == ours.end()) {
            if (key == "bytes")
                continue; // a layout of the fields we name one by one
            return false;
        }
        if (it->second != value)
            return false;
    }
    return true;
}

std::string codeText(const ircodec::Code &code)
{
    const ircodec::ProtocolInfo *info = ircodec::protocolInfo(code.protocol);
    return std::string(info ? info->label : "?") + " " + ircodec::fieldText(code);
}

} // namespace ircodec
