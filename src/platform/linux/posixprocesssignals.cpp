#include "platform/processsignals.h"

#include <csignal>

namespace launcher {

void IgnoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace launcher
