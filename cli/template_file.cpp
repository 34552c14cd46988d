#include "cli/template_file.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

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

// A new file at path, opened for writing; nullptr (errno set) when it
// already exists or cannot be made. Never an existing file or a link
// planted there.
std::FILE* create_new_file(const char* path) {
#ifdef _WIN32
    const int fd = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    return fd < 0 ? nullptr : _fdopen(fd, "wb");
#else
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): closed by the caller
    return std::fopen(path, "wx");
#endif
}

// Puts the file at from in the place of to, replacing any file there in one
// step; false with errno set when it cannot.
bool replace_file(const char* from, const char* to) {
#ifdef _WIN32
    // rename will not replace an existing file on Windows.
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) == 0) {
        errno = EACCES;
        return false;
    }
    return true;
#else
    return std::rename(from, to) == 0;
#endif
}

long process_number() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
}

}  // namespace

bool write_template_file(const char* path, const Design& design, double hole_mm, std::FILE* err) {
    // The new file's name: the path, the process number and ".tmp".
    std::array<char, 4096> temporary{};
    const int length =
        std::snprintf(temporary.data(), temporary.size(), "%s.%ld.tmp", path, process_number());
    if (length < 0 || static_cast<std::size_t>(length) >= temporary.size()) {
        print_file_error(err, path, ENAMETOOLONG);
        return false;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): closed below on every path
    std::FILE* file = create_new_file(temporary.data());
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
    if (error == 0 && !replace_file(temporary.data(), path)) {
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
