// libirshape: the conversion library keytutor loads at run time.
#include "converter.h"

#include <cstring>
#include <string>

namespace {

constexpr int kPulseBodyMode = 2;
constexpr std::size_t kLongestBody = 1 << 20;

} // namespace

// The converted text of a pulse body, or "" when it cannot be converted.
// The text stays valid until the next call from the same thread; the caller
// does not free it.
extern "C" __attribute__((visibility("default"))) const char *ConvertCode(const char *text, int mode)
{
    thread_local std::string result;
    result.clear();
    if (text && mode == kPulseBodyMode) {
        const std::size_t length = strnlen(text, kLongestBody + 1);
        try {
            if (length <= kLongestBody)
                ircodec::convertPulseBody(std::string_view(text, length), result);
        } catch (...) {
            result.clear(); // nothing may cross the C boundary
        }
    }
    return result.c_str();
}
