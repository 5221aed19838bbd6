#pragma once
// Process-wide tuning of the C allocator for the PDF engine's way of using memory.

namespace platform {

// Keeps memory the process frees for its next allocations instead of handing it back to the
// system at once. The engine builds and drops a text page of several hundred kilobytes for every
// page it reads, growing its character list by reallocation; with the allocator's defaults each
// page fetches fresh zeroed memory from the system again (a search over a long document spent
// half its time in page faults). Buffers above a few megabytes (whole files, rendered bitmaps)
// are still mapped and returned on their own. Call once, at start-up; never fails.
void keep_freed_memory_for_reuse();

}  // namespace platform
