#pragma once

namespace launcher {

// Gives the heap pages that nothing uses any more back to the system. The
// login windows' pictures and page leave freed memory inside the main heap
// that the game window never reuses; the C library keeps it mapped (and
// counted as ours) until asked.
void releaseFreeHeap();

// The process's resident memory in KiB, 0 when it cannot be read.
long residentKiB();

} // namespace launcher
