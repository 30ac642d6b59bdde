// Air conditioners' long frames, read as fixed-length codes.
#include "rows.h"

#include "coding.h"

namespace ircodec::shape {

} // namespace ircodec::shape
