#pragma once

namespace launcher {

// The C library's allocator serves a large block from its own heap once a
// block of that size was freed, and cannot give that heap back while a small
// block sits above it. The software GL stack allocates and frees a
// frame-sized texture for every frame the web view composes, so the game
// window's heap grew by the hundreds of MiB per minute on an animated page.
// Large blocks always come from the system and go back when freed; call
// before anything allocates much.
void returnLargeBlocksToSystem();

} // namespace launcher
