#pragma once

#include <string>
#include <string_view>

// The device link between libhxlink and the remote (urc-sim).
//
// One Unix stream socket per remote and user (see socketpath.h); both ends
// check that the peer runs as the same user. A client sends one request and
// reads its reply before it sends the next.
//
// Request: one line of words separated by single spaces, ended by "\n", at
// most kMaxRequestBytes long. A word is never empty and holds only visible
// ASCII characters.
//
//   LINK                                      link_state
//   VERSION <size>                            ReadVersion
//   READ <size> <count> <high> <low> <mode>   readdatav20
//   WRITE <selector> <high> <low> <data>      writedatav20
//   INFO <size>                               RBasicInfo
//   ARM                                       SetCodeCarrierWave
//   COLLECT <size>                            RCollectCodeInfo; the remote waits
//                                             about 15 ms for a capture first
//   CTL <word>...                             a control command (urc-sim ctl)
//
// <size> and <count> are decimal; <size> is the caller's buffer, which the
// remote's reply must fit.
//
// Reply: a status line "OK <n>\n" or "NO <n>\n" (n decimal), then exactly n
// bytes. OK: the call succeeded and the bytes are the reply text, without the
// buffer's zero filler (LINK answers "1" while plugged in, "0" otherwise).
// NO: the call failed and the bytes are a one-line reason.
namespace wire {

constexpr std::size_t kMaxRequestBytes = 256 * 1024;
constexpr std::size_t kMaxReplyBytes = 1024 * 1024;
constexpr std::size_t kMaxStatusLine = 32;

constexpr std::string_view kLink = "LINK";
constexpr std::string_view kVersion = "VERSION";
constexpr std::string_view kRead = "READ";
constexpr std::string_view kWrite = "WRITE";
constexpr std::string_view kInfo = "INFO";
constexpr std::string_view kArm = "ARM";
constexpr std::string_view kCollect = "COLLECT";
constexpr std::string_view kControl = "CTL";

constexpr std::string_view kOk = "OK";
constexpr std::string_view kNo = "NO";

// True for a word that can travel in a request.
inline bool isWord(std::string_view w)
{
    if (w.empty())
        return false;
    for (char c : w) {
        if (c <= ' ' || c > '~')
            return false;
    }
    return true;
}

// "OK <n>\n" or "NO <n>\n".
inline std::string statusLine(bool ok, std::size_t length)
{
    return std::string(ok ? kOk : kNo) + ' ' + std::to_string(length) + '\n';
}

} // namespace wire
