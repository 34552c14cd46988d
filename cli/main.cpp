// The program's entry: the argument vector and the standard streams handed
// to the driver (on Windows, the UTF-16 command line as UTF-8 first).
#include <cstdio>

#include "cli/driver.h"

#ifdef _WIN32
#include <windows.h>

#include <array>
#include <cstddef>

// Windows passes the command line in UTF-16; the program reads UTF-8, as on
// every other system, so that a Greek or Japanese file name reaches it
// whole. Its output is UTF-8 too, and the console is told so.
int wmain(int argc, wchar_t** wargv) {
    // The longest command line Windows passes is 32767 UTF-16 units; each
    // becomes at most three bytes of UTF-8.
    static std::array<char, 3 * 32768 + 4096> text{};
    static std::array<char*, 16384> argv{};
    std::size_t used = 0;
    int count = 0;
    for (; count < argc && count + 1 < static_cast<int>(argv.size()); ++count) {
        const int room = static_cast<int>(text.size() - used);
        const int length = WideCharToMultiByte(CP_UTF8, 0, wargv[count], -1, text.data() + used,
                                               room, nullptr, nullptr);
        if (length <= 0) {
            break;
        }
        argv[static_cast<std::size_t>(count)] = text.data() + used;
        used += static_cast<std::size_t>(length);
    }
    argv[static_cast<std::size_t>(count)] = nullptr;
    SetConsoleOutputCP(CP_UTF8);
    return cwcalc::run_cwcalc(count, argv.data(), stdout, stderr);
}
#else
int main(int argc, char** argv) { return cwcalc::run_cwcalc(argc, argv, stdout, stderr); }
#endif
