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
    // Initial-exec: the few bytes of this slot come from the static TLS that
    // the loader keeps spare for libraries opened later, not from a block
    // allocated per thread on first use; a thread still running at exit then
    // holds no such block (LeakSanitizer's exit scan crashes on those).
    thread_local std::string result __attribute__((tls_model("initial-exec")));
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
