#include "cli/template_file.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/messages.h"
#include "cli/outputs.h"

namespace cwcalc {
namespace {

void print_file_error(std::FILE* err, const char* path, int error) {
    std::fprintf(err, "cwcalc: ");
    print_quoted(err, path);
    // The program has one thread.
    std::fprintf(err, ": cannot write the template: %s\n",
                 std::strerror(error));  // NOLINT(concurrency-mt-unsafe)
}

}  // namespace

bool write_template_file(const char* path, const Design& design, double hole_mm, std::FILE* err) {
    // The new file's name: the path, the process number and ".tmp".
    std::array<char, 4096> temporary{};
    const int length = std::snprintf(temporary.data(), temporary.size(), "%s.%ld.tmp", path,
                                     static_cast<long>(getpid()));
    if (length < 0 || static_cast<std::size_t>(length) >= temporary.size()) {
        print_file_error(err, path, ENAMETOOLONG);
        return false;
    }
    // "x": created afresh, never an existing file or a link planted there.
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): closed below on every path
    std::FILE* file = std::fopen(temporary.data(), "wx");
    if (file == nullptr) {
        print_file_error(err, path, errno);
        return false;
    }
    print_template_svg(file, design, hole_mm);
    int error = 0;
    if (std::fflush(file) != 0 || std::ferror(file) != 0) {
        error = errno != 0 ? errno : EIO;
    }
    if (std::fclose(file) != 0 && error == 0) {  // NOLINT(cppcoreguidelines-owning-memory)
        error = errno;
    }
    if (error == 0 && std::rename(temporary.data(), path) != 0) {
        error = errno;
    }
    if (error != 0) {
        std::remove(temporary.data());
        print_file_error(err, path, error);
        return false;
    }
    return true;
}

}  // namespace cwcalc
