#pragma once

namespace launcher {

// Gives the heap pages that nothing uses any more back to the system: what
// the login windows, their page and the engine's passing buffers freed
// inside the heap stays mapped (and counted as ours) until asked.
void releaseFreeHeap();

// From now on every block of 128 KiB or more is mapped on its own and given
// back when freed. By default the C library raises that bound after each
// large free (up to 32 MiB), so the engine's passing frame-sized buffers
// end up in the main heap, which cannot shrink below a small block above
// them: on a page that draws every frame it grew by hundreds of MiB a minute.
void mapLargeBlocksApart();

// The process's resident memory in KiB, 0 when it cannot be read.
long residentKiB();

} // namespace launcher
