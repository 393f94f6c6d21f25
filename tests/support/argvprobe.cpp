// Test helper: writes its raw command line (argv joined by blanks) to the
// file named by ARGV_PROBE_OUT, so a test can see what a starter passed.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i)
        line += (i ? " " : "") + std::string(argv[i]);
    const char* out = std::getenv("ARGV_PROBE_OUT");
    if (!out)
        return 1;
    const std::string temp = std::string(out) + ".part";
    FILE* file = std::fopen(temp.c_str(), "w");
    if (!file)
        return 1;
    std::fputs(line.c_str(), file);
    std::fclose(file);
    return std::rename(temp.c_str(), out) == 0 ? 0 : 1;
}
