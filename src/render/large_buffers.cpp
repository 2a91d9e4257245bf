#include "render/large_buffers.h"

#include <malloc.h>

namespace latchkey {

void keepLargeBuffersInHeap() {
#ifdef M_MMAP_THRESHOLD
  // The largest threshold the C library takes (a full-HD plane is 8 MiB), and a heap top that
  // is trimmed only well beyond it.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace latchkey
