#include "platform/memory_tuning.h"

#include <malloc.h>

namespace platform {

namespace {

// Requests from this size up get mappings of their own, returned to the system when freed.
constexpr int kOwnMappingFrom = 4 << 20;
// Free memory at the top of the heap beyond this is returned to the system.
constexpr int kKeepAtTopOfHeap = 32 << 20;

}  // namespace

void keep_freed_memory_for_reuse() {
    // Setting either value turns off glibc's own adjustment of both, so both are set.
    ::mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    ::mallopt(M_TRIM_THRESHOLD, kKeepAtTopOfHeap);
}

}  // namespace platform
