// Test helper: writes its raw command line (argv joined by blanks) to the
// file named by ARGV_PROBE_OUT, so a test can see what a starter passed.
// With ARGV_PROBE_STATE_OUT it first writes there what it inherited: its open
// descriptors, one "fd <n>" line each, and the SigBlk and SigIgn lines of
// /proc/self/status.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>

namespace {

std::string inheritedState()
{
    std::string state;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != ::dirfd(dir))
                state += std::string("fd ") + entry->d_name + "\n";
        }
        ::closedir(dir);
    }
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, status)) {
            if (std::strncmp(line, "SigBlk:", 7) == 0 || std::strncmp(line, "SigIgn:", 7) == 0)
                state += line;
        }
        std::fclose(status);
    }
    return state;
}

bool writeFile(const std::string& path, const std::string& text)
{
    const std::string temp = path + ".part";
    FILE* file = std::fopen(temp.c_str(), "w");
    if (!file)
        return false;
    std::fputs(text.c_str(), file);
    std::fclose(file);
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string state = inheritedState(); // before this program opens anything
    std::string line;
    for (int i = 0; i < argc; ++i)
        line += (i ? " " : "") + std::string(argv[i]);
    const char* out = std::getenv("ARGV_PROBE_OUT");
    if (!out)
        return 1;
    if (const char* stateOut = std::getenv("ARGV_PROBE_STATE_OUT")) {
        if (!writeFile(stateOut, state))
            return 1;
    }
    return writeFile(out, line) ? 0 : 1;
}
