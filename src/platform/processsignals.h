#pragma once

namespace launcher {

// A launcher started by another one keeps the stderr it was given; when the
// reader of that stream goes away, a log line must fail quietly instead of
// ending the process.
void ignoreBrokenPipes();

} // namespace launcher
