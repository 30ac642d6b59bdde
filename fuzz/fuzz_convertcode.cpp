// ConvertCode on any text: an answer is always a C string, and a non-empty
// one is a converted text that reads back and fits a key record.
#include "codetext.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" const char *ConvertCode(const char *text, int mode);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size); // cut at the first NUL, as C callers do
    const char *converted = ConvertCode(text.c_str(), 2);
    if (!converted)
        std::abort();
    if (*converted && !ircodec::parseConvertedText(converted))
        std::abort();
    return 0;
}
