#include "files/files.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#endif

namespace cwcalc {

FileResult file_error(int system_error) {
    FileResult result{system_error, {}};
    if (system_error != 0) {
        // The program has one thread.
        std::snprintf(result.reason.data(), result.reason.size(), "%s",
                      std::strerror(system_error));  // NOLINT(concurrency-mt-unsafe)
    }
    return result;
}

#ifndef _WIN32

namespace {

// A path with room for the longest the system takes.
struct Path {
    std::array<char, PATH_MAX> text;
};

// The folder part of path ("." when it has none), into folder; false when
// it does not fit.
bool folder_of(const char* path, Path& folder) {
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        std::snprintf(folder.text.data(), folder.text.size(), ".");
        return true;
    }
    const auto length = static_cast<int>(slash == path ? 1 : slash - path);
    return std::snprintf(folder.text.data(), folder.text.size(), "%.*s", length, path) <
           static_cast<int>(folder.text.size());
}

// The file that path finally leads to, through any chain of symbolic links
// (it need not exist), into target; an errno value on failure.
int follow_links(const char* path, Path& target) {
    if (std::snprintf(target.text.data(), target.text.size(), "%s", path) >=
        static_cast<int>(target.text.size())) {
        return ENAMETOOLONG;
    }
    // As many links as the system itself follows before ELOOP.
    constexpr int MAX_LINKS = 40;
    for (int links = 0; links <= MAX_LINKS; ++links) {
        struct stat status {};
        if (lstat(target.text.data(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return 0;
        }
        Path link{};
        const ssize_t length = readlink(target.text.data(), link.text.data(), link.text.size() - 1);
        if (length < 0) {
            return errno;
        }
        link.text[static_cast<std::size_t>(length)] = '\0';
        if (link.text[0] == '/') {
            target = link;
            continue;
        }
        // A relative link is read from the link's own folder.
        Path folder{};
        if (!folder_of(target.text.data(), folder) ||
            std::snprintf(target.text.data(), target.text.size(), "%s/%s", folder.text.data(),
                          link.text.data()) >= static_cast<int>(target.text.size())) {
            return ENAMETOOLONG;
        }
    }
    return ELOOP;
}

// Writes all of bytes to fd; 0 or an errno value.
int write_all(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// A device, FIFO or socket: written where it stands. Opening a socket
// fails (ENXIO), and that failure is the answer.
int write_in_place(const char* path, const char* bytes, std::size_t size) {
    const int fd = open(path, O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = write_all(fd, bytes, size);
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

// The new file's mode, 0666 less the umask.
mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666U & ~static_cast<unsigned>(mask));
}

// Syncs the folder, so that a rename in it survives a power cut. A file
// system that cannot sync folders (EINVAL) has nothing more to do.
int sync_folder(const char* folder) {
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    close(fd);
    return error;
}

// A new or regular file: through a temporary file and a rename. existing
// is the file's status, or nullptr for a new file.
int replace(const char* target, const struct stat* existing, const char* bytes, std::size_t size) {
    Path folder{};
    Path temporary{};
    if (!folder_of(target, folder) ||
        std::snprintf(temporary.text.data(), temporary.text.size(), "%s/.cwcalc-XXXXXX",
                      folder.text.data()) >= static_cast<int>(temporary.text.size())) {
        return ENAMETOOLONG;
    }
    const int fd = mkstemp(temporary.text.data());
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    if (existing != nullptr) {
        // The owner first: changing it may clear set-user-ID bits that the
        // mode then restores. Only root may give a file away; as anyone
        // else the copy is one's own, as with cp -p.
        if (fchown(fd, existing->st_uid, existing->st_gid) != 0 && errno != EPERM) {
            error = errno;
        }
        if (error == 0 && fchmod(fd, existing->st_mode & 07777U) != 0) {
            error = errno;
        }
    } else if (fchmod(fd, new_file_mode()) != 0) {
        error = errno;
    }
    if (error == 0) {
        error = write_all(fd, bytes, size);
    }
    if (error == 0 && fsync(fd) != 0) {
        error = errno;
    }
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && std::rename(temporary.text.data(), target) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(temporary.text.data());
        return error;
    }
    return sync_folder(folder.text.data());
}

int write_to(const char* path, const char* bytes, std::size_t size) {
    Path target{};
    const int error = follow_links(path, target);
    if (error != 0) {
        return error;
    }
    struct stat status {};
    if (stat(target.text.data(), &status) != 0) {
        if (errno != ENOENT) {
            return errno;
        }
        // A name that ends in '/' names a folder, and there is none.
        const std::size_t length = std::strlen(target.text.data());
        if (length > 0 && target.text[length - 1] == '/') {
            return EISDIR;
        }
        return replace(target.text.data(), nullptr, bytes, size);
    }
    if (S_ISDIR(status.st_mode)) {
        return EISDIR;
    }
    if (!S_ISREG(status.st_mode)) {
        return write_in_place(target.text.data(), bytes, size);
    }
    return replace(target.text.data(), &status, bytes, size);
}

}  // namespace

FileResult write_file(const char* path, const char* bytes, std::size_t size) {
    // Past a file-size limit the write then fails with EFBIG, and the
    // message says so, instead of SIGXFSZ ending the process.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;  // NOLINT(cppcoreguidelines-pro-type-union-access)
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previous);
    const int error = write_to(path, bytes, size);
    sigaction(SIGXFSZ, &previous, nullptr);
    return file_error(error);
}

#else  // Windows

namespace {

// Room for a wide path: the longest that the file functions take.
constexpr int WIDE_PATH = 32768;

struct WidePath {
    std::array<wchar_t, WIDE_PATH> text;
};

// The system's words for a Windows error code, in UTF-8 without the final
// full stop and line end.
FileResult windows_error(DWORD code, int system_error) {
    FileResult result{system_error, {}};
    std::array<wchar_t, 200> words{};
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       words.data(), static_cast<DWORD>(words.size()), nullptr);
    if (length == 0 ||
        WideCharToMultiByte(CP_UTF8, 0, words.data(), -1, result.reason.data(),
                            static_cast<int>(result.reason.size()), nullptr, nullptr) == 0) {
        std::snprintf(result.reason.data(), result.reason.size(), "error %lu",
                      static_cast<unsigned long>(code));
    }
    std::size_t end = std::strlen(result.reason.data());
    while (end > 0 && (result.reason[end - 1] == '\n' || result.reason[end - 1] == '\r' ||
                       result.reason[end - 1] == '.' || result.reason[end - 1] == ' ')) {
        result.reason[--end] = '\0';
    }
    return result;
}

FileResult last_error() { return windows_error(GetLastError(), EIO); }

bool write_all(HANDLE file, const char* bytes, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = size > 0x40000000U ? 0x40000000U : static_cast<DWORD>(size);
        DWORD written = 0;
        if (WriteFile(file, bytes, chunk, &written, nullptr) == 0) {
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

// A short name that no other run has: ".cwcalc-" and a number drawn from
// the clock, the process and a counter; made with exclusive creation, so a
// name that exists is passed over.
HANDLE create_temporary(const WidePath& folder, WidePath& temporary) {
    LARGE_INTEGER clock{};
    QueryPerformanceCounter(&clock);
    unsigned long long seed = static_cast<unsigned long long>(clock.QuadPart) ^
                              (static_cast<unsigned long long>(GetCurrentProcessId()) << 32U);
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        _snwprintf(temporary.text.data(), WIDE_PATH, L"%ls.cwcalc-%06llx", folder.text.data(),
                   (seed >> 40U) & 0xffffffULL);
        HANDLE file = CreateFileW(temporary.text.data(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

FileResult write_file(const char* path, const char* bytes, std::size_t size) {
    static WidePath wide;
    static WidePath folder;
    static WidePath temporary;
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.text.data(), WIDE_PATH) ==
        0) {
        return last_error();
    }
    const DWORD attributes = GetFileAttributesW(wide.text.data());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return file_error(EISDIR);
    }
    // A read-only file is not replaced, as Windows' own tools refuse it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return windows_error(ERROR_ACCESS_DENIED, EACCES);
    }
    // A device (NUL, CON, a serial port) or a pipe is written in place.
    HANDLE existing =
        CreateFileW(wide.text.data(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        if (GetFileType(existing) != FILE_TYPE_DISK) {
            const bool ok = write_all(existing, bytes, size);
            const FileResult result = ok ? file_error(0) : last_error();
            CloseHandle(existing);
            return result;
        }
        CloseHandle(existing);
    }
    // The temporary file stands in the target's folder.
    std::size_t cut = 0;
    for (std::size_t i = 0; wide.text[i] != L'\0'; ++i) {
        if (wide.text[i] == L'\\' || wide.text[i] == L'/' || wide.text[i] == L':') {
            cut = i + 1;
        }
    }
    wcsncpy(folder.text.data(), wide.text.data(), cut);
    folder.text[cut] = L'\0';
    HANDLE file = create_temporary(folder, temporary);
    if (file == INVALID_HANDLE_VALUE) {
        return last_error();
    }
    bool ok = write_all(file, bytes, size) && FlushFileBuffers(file) != 0;
    FileResult result = ok ? file_error(0) : last_error();
    if (CloseHandle(file) == 0 && ok) {
        ok = false;
        result = last_error();
    }
    if (ok && MoveFileExW(temporary.text.data(), wide.text.data(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        ok = false;
        result = last_error();
    }
    if (!ok) {
        DeleteFileW(temporary.text.data());
    }
    return result;
}

#endif

}  // namespace cwcalc
