#include "platform/processsignals.h"

#include <csignal>

namespace launcher {

void ignoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace launcher
