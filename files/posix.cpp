// The file writer on POSIX systems. The kernel is asked first, through the
// path as the user gave it, whether it lets the target be written; only
// then is the new content made, as an unnamed file where the system has
// them (Linux's O_TMPFILE), else as a named temporary.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/files.h"
#include "files/system_calls.h"
#include "numeric/text.h"

#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace cwcalc {

namespace {

// What write_file says for a FIFO that nobody reads: opening it without
// waiting fails with ENXIO, whose own words ("No such device or address")
// would mislead.
constexpr const char* NO_READER = "no reader";

// An errno value of our own for that case, told apart from a socket's
// ENXIO until the words are chosen.
constexpr int FIFO_WITHOUT_READER = -1;

// The writer's calls (files/system_calls.h): the system's own, unless a
// test has put another in the table.
SystemCalls& calls() {
    static SystemCalls table{};
    return table;
}

int open_file(const char* path, int flags, mode_t mode = 0) {
    const SystemCalls& c = calls();
    return c.open != nullptr ? c.open(path, flags, mode) : open(path, flags, mode);
}

int sync_file(int fd) { return calls().fsync != nullptr ? calls().fsync(fd) : fsync(fd); }

int close_file(int fd) { return calls().close != nullptr ? calls().close(fd) : close(fd); }

int rename_file(const char* from, const char* to) {
    return calls().rename != nullptr ? calls().rename(from, to) : std::rename(from, to);
}

#ifdef O_TMPFILE
int link_file(int from_folder, const char* from, int to_folder, const char* to, int flags) {
    const SystemCalls& c = calls();
    return c.linkat != nullptr ? c.linkat(from_folder, from, to_folder, to, flags)
                               : linkat(from_folder, from, to_folder, to, flags);
}
#endif

// A path with room for the longest the system takes; empty when made as
// Path{}.
struct Path {
    std::array<char, PATH_MAX> text;
};

// Puts the first count bytes of text (or all of it, when shorter) after
// what path holds; false, with path cut short, when they do not fit. Paths
// are joined by hand rather than by snprintf: each C library function the
// program calls is looked up at every start, and this one is cheap to do.
bool append(Path& path, const char* text, std::size_t count = PATH_MAX) {
    std::size_t at = std::strlen(path.text.data());
    bool fits = true;
    for (std::size_t i = 0; i < count && text[i] != '\0' && fits; ++i) {
        fits = at + 1 < path.text.size();
        if (fits) {
            path.text[at++] = text[i];
        }
    }
    path.text[at] = '\0';
    return fits;
}

// Puts the digits of number in base (2 to 62: 0-9, A-Z, a-z) after what
// path holds; false when they do not fit.
bool append_number(Path& path, unsigned long long number, unsigned base) {
    constexpr const char* DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::array<char, 65> digits{};  // 64 binary digits at most, and the end
    std::size_t first = digits.size() - 1;
    do {
        digits[--first] = DIGITS[number % base];
        number /= base;
    } while (number > 0);
    return append(path, digits.data() + first);
}

// The folder part of path ("." when it has none), into folder; false when
// it does not fit.
bool folder_of(const char* path, Path& folder) {
    const char* slash = nullptr;
    for (const char* at = path; *at != '\0'; ++at) {
        if (*at == '/') {
            slash = at;
        }
    }
    folder.text[0] = '\0';
    if (slash == nullptr) {
        return append(folder, ".");
    }
    return append(folder, path, slash == path ? 1 : static_cast<std::size_t>(slash - path));
}

// The status of the file at path, into status: of the file a link leads to
// (follow) or of the link itself; false when there is none. One call for
// both, where stat and lstat would be two for the loader to find.
bool status_at(const char* path, bool follow, struct stat& status) {
    return fstatat(AT_FDCWD, path, &status, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}

// The status of the open file fd, into status; false on failure. Where the
// system takes an empty path for the descriptor itself, the same call
// again (it is what Linux's C library makes of fstat).
bool status_of(int fd, struct stat& status) {
#ifdef AT_EMPTY_PATH
    return fstatat(fd, "", &status, AT_EMPTY_PATH) == 0;
#else
    return fstat(fd, &status) == 0;
#endif
}

// The file that path finally leads to, through any chain of symbolic links
// (it need not exist), into target; an errno value on failure. The kernel
// has already let the path be opened; this only finds the folder where the
// replacement is made.
int follow_links(const char* path, Path& target) {
    target.text[0] = '\0';
    if (!append(target, path)) {
        return ENAMETOOLONG;
    }
    // As many links as the system itself follows before ELOOP.
    constexpr int MAX_LINKS = 40;
    for (int links = 0; links <= MAX_LINKS; ++links) {
        struct stat status {};
        if (!status_at(target.text.data(), false, status) || !S_ISLNK(status.st_mode)) {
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
        Path joined{};
        if (!folder_of(target.text.data(), joined) || !append(joined, "/") ||
            !append(joined, link.text.data())) {
            return ENAMETOOLONG;
        }
        target = joined;
    }
    return ELOOP;
}

bool same_inode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

// Closes fd; error, or close's own error when error is 0.
int close_keeping(int fd, int error) {
    if (close_file(fd) != 0 && error == 0) {
        return errno;
    }
    return error;
}

// A device, FIFO or socket, opened without waiting: written where it
// stands, now waiting as any write does.
int write_in_place(int fd, const char* bytes, std::size_t size) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return errno;
    }
    return write_all(fd, bytes, size);
}

// A regular file that other hard links share, just opened (so at its
// start): overwritten, cut to the new length and synced, so that every name
// sees the content.
int write_over(int fd, const char* bytes, std::size_t size) {
    int error = write_all(fd, bytes, size);
    if (error == 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) {
        error = errno;
    }
    if (error == 0 && sync_file(fd) != 0) {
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
    const int error = sync_file(fd) != 0 && errno != EINVAL ? errno : 0;
    close_file(fd);
    return error;
}

#ifdef __linux__
int set_attribute(int fd, const char* name, const void* value, std::size_t size, int flags) {
    const SystemCalls& c = calls();
    return c.fsetxattr != nullptr ? c.fsetxattr(fd, name, value, size, flags)
                                  : fsetxattr(fd, name, value, size, flags);
}
#endif

// Copies the extended attributes of from (access control lists are among
// them) to to. Attributes the new file's system does not hold, or that
// only a more privileged user may set, are passed over, as cp -a does.
int copy_attributes(int from, int to) {
#ifdef __linux__
    // The largest list and value the kernel passes (XATTR_LIST_MAX,
    // XATTR_SIZE_MAX).
    static std::array<char, 65536> names;
    static std::array<char, 65536> value;
    const ssize_t length = flistxattr(from, names.data(), names.size());
    if (length < 0) {
        return errno == ENOTSUP ? 0 : errno;
    }
    for (ssize_t at = 0; at < length;) {
        const char* name = names.data() + at;
        at += static_cast<ssize_t>(std::strlen(name)) + 1;
        const ssize_t size = fgetxattr(from, name, value.data(), value.size());
        if (size < 0) {
            if (errno == ENODATA) {
                continue;  // removed meanwhile
            }
            return errno;
        }
        if (set_attribute(to, name, value.data(), static_cast<std::size_t>(size), 0) != 0 &&
            errno != ENOTSUP && errno != EPERM) {
            return errno;
        }
    }
#else
    (void)from;
    (void)to;
#endif
    return 0;
}

// Gives the new file fd the old one's owner, group, mode and attributes
// (old_fd is -1 for a new name: the mode is 0666 less the umask).
int take_over(int fd, int old_fd, const struct stat* existing) {
    if (existing == nullptr) {
        return fchmod(fd, new_file_mode()) != 0 ? errno : 0;
    }
    // The owner first: changing it may clear set-user-ID bits that the
    // mode then restores. Only root may give a file away; as anyone else
    // the copy is one's own, as with cp -p.
    if (fchown(fd, existing->st_uid, existing->st_gid) != 0 && errno != EPERM) {
        return errno;
    }
    if (fchmod(fd, existing->st_mode & 07777U) != 0) {
        return errno;
    }
    return copy_attributes(old_fd, fd);
}

// Every signal that can be held (all but SIGKILL and SIGSTOP), held back
// while a temporary name exists, so that the termination signals a user
// may send end the process only after it is gone; returns the signal mask
// to restore. The program has one thread, whose mask sigprocmask sets;
// pthread_sigmask, the same call for a program with threads, has a newer
// symbol version that the loader would check at every start.
sigset_t hold_signals() {
    sigset_t held{};
    sigset_t previous{};
    sigfillset(&held);
    sigprocmask(SIG_BLOCK, &held, &previous);  // NOLINT(concurrency-mt-unsafe)
    return previous;
}

// Lets the held signals in again; one that came meanwhile acts now.
void release_signals(const sigset_t& previous) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);  // NOLINT(concurrency-mt-unsafe)
}

// The outcome of trying the unnamed file: done (error holds the result) or
// not possible here (the caller falls back to a named temporary).
struct Unnamed {
    bool done;
    int error;
};

#ifdef O_TMPFILE

// Gives the complete unnamed file fd a name at temporary (in the target's
// folder); 0 or an errno value. Linking a file by its descriptor needs a
// privilege (AT_EMPTY_PATH); /proc's name of the descriptor does not.
int name_unnamed(int fd, const char* name) {
    if (link_file(fd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0) {
        return 0;
    }
    Path proc{};
    append(proc, "/proc/self/fd/");
    append_number(proc, static_cast<unsigned long long>(fd), 10);
    return link_file(AT_FDCWD, proc.text.data(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                         : errno;
}

// The short-lived name of the unnamed file fd in folder, into temporary:
// ".cwcalc-" and its inode number in base 62. No other file in the file
// system has that number while this one lives, so no other writer, running
// or killed, holds the name; attempt (from 0) adds "-" and a count, for a
// name that is taken all the same (another program's file). False when it
// does not fit.
bool temporary_name(int fd, const Path& folder, int attempt, Path& temporary) {
    struct stat status {};
    if (!status_of(fd, status)) {
        return false;
    }
    temporary = folder;
    if (!append(temporary, "/.cwcalc-") || !append_number(temporary, status.st_ino, 62)) {
        return false;
    }
    return attempt == 0 || (append(temporary, "-") &&
                            append_number(temporary, static_cast<unsigned long long>(attempt), 10));
}

// Names the complete unnamed file fd target: straight away for a new
// target, else through a temporary name in folder and a rename; 0 or an
// errno value, and no temporary name left.
int give_name(int fd, const char* target, const Path& folder, bool target_exists) {
    int error = target_exists ? EEXIST : name_unnamed(fd, target);
    if (error != EEXIST) {
        return error;
    }
    Path temporary{};
    constexpr int ATTEMPTS = 100;
    for (int attempt = 0; attempt < ATTEMPTS && error == EEXIST; ++attempt) {
        if (!temporary_name(fd, folder, attempt, temporary)) {
            return ENAMETOOLONG;
        }
        error = name_unnamed(fd, temporary.text.data());
    }
    if (error == 0 && rename_file(temporary.text.data(), target) != 0) {
        error = errno;
        unlink(temporary.text.data());
    }
    return error;
}

// The content as an unnamed file in folder, named target when complete:
// a new target is linked straight to its name; an existing one through a
// short-lived temporary name and a rename, with the termination signals
// held in between. A kill before then leaves nothing.
Unnamed replace_unnamed(const char* target, const Path& folder, int old_fd,
                        const struct stat* existing, const char* bytes, std::size_t size) {
    const int fd = open_file(folder.text.data(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Not on this file system (or this kernel): a named temporary.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
            return {false, 0};
        }
        return {true, errno};
    }
    int error = take_over(fd, old_fd, existing);
    if (error == 0) {
        error = write_all(fd, bytes, size);
    }
    if (error == 0 && sync_file(fd) != 0) {
        error = errno;
    }
    if (error != 0) {
        close_file(fd);
        return {true, error};
    }
    const sigset_t previous = hold_signals();
    error = give_name(fd, target, folder, existing != nullptr);
    release_signals(previous);
    error = close_keeping(fd, error);
    if (error == ENOENT || error == EPERM || error == EACCES) {
        // No /proc and no privilege to link by descriptor: nothing was
        // named, so a named temporary may still do it.
        return {false, 0};
    }
    return {true, error};
}

#else

// No unnamed files on this system.
Unnamed replace_unnamed(const char*, const Path&, int, const struct stat*, const char*,
                        std::size_t) {
    return {false, 0};
}

#endif

// Makes the temporary (its name ends in XXXXXX), writes it and renames it
// to target; removes it on any failure.
int write_temporary(Path& temporary, const char* target, int old_fd, const struct stat* existing,
                    const char* bytes, std::size_t size) {
    const int fd = mkstemp(temporary.text.data());
    if (fd < 0) {
        return errno;
    }
    int error = take_over(fd, old_fd, existing);
    if (error == 0) {
        error = write_all(fd, bytes, size);
    }
    if (error == 0 && sync_file(fd) != 0) {
        error = errno;
    }
    error = close_keeping(fd, error);
    if (error == 0 && rename_file(temporary.text.data(), target) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(temporary.text.data());
    }
    return error;
}

// The content as a named temporary in folder, renamed over target; the
// temporary is removed on any failure, and the termination signals are
// held while it exists.
int replace_named(const char* target, const Path& folder, int old_fd, const struct stat* existing,
                  const char* bytes, std::size_t size) {
    Path temporary = folder;
    if (!append(temporary, "/.cwcalc-XXXXXX")) {
        return ENAMETOOLONG;
    }
    const sigset_t previous = hold_signals();
    const int error = write_temporary(temporary, target, old_fd, existing, bytes, size);
    release_signals(previous);
    return error;
}

// A new or regular file at target (links already followed): replaced in
// one step. existing is the old file's status and old_fd the old file open
// for writing, or nullptr and -1 for a new file.
int replace(const char* target, int old_fd, const struct stat* existing, const char* bytes,
            std::size_t size) {
    Path folder{};
    if (!folder_of(target, folder)) {
        return ENAMETOOLONG;
    }
    const Unnamed unnamed = replace_unnamed(target, folder, old_fd, existing, bytes, size);
    const int error =
        unnamed.done ? unnamed.error : replace_named(target, folder, old_fd, existing, bytes, size);
    return error != 0 ? error : sync_folder(folder.text.data());
}

// A target that does not exist yet (nor does what a link leads to).
int write_new(const char* path, const char* bytes, std::size_t size) {
    struct stat status {};
    if (status_at(path, false, status) && S_ISLNK(status.st_mode)) {
        // A dangling link: the kernel says whether it may be followed here
        // (protected links in a shared sticky folder are not).
#ifdef O_PATH
        const int probe = open(path, O_PATH | O_CLOEXEC);
        if (probe >= 0) {
            close_file(probe);  // made meanwhile: the caller's probe decides next time
            return EAGAIN;
        }
        if (errno != ENOENT) {
            return errno;
        }
#endif
    }
    Path target{};
    const int error = follow_links(path, target);
    if (error != 0) {
        return error;
    }
    // A name that ends in '/' names a folder, and there is none.
    const std::size_t length = std::strlen(target.text.data());
    if (length > 0 && target.text[length - 1] == '/') {
        return EISDIR;
    }
    return replace(target.text.data(), -1, nullptr, bytes, size);
}

// Opening the target for writing through the path as given, without
// creating, truncating or waiting: the kernel's answer on whether it may
// be written. A FIFO without a reader is told apart from a socket (both
// ENXIO).
int ask_the_kernel(const char* path, int extra_flags, int& fd) {
    fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extra_flags, 0);
    if (fd >= 0) {
        return 0;
    }
    const int error = errno;
    struct stat status {};
    if (error == ENXIO && status_at(path, true, status) && S_ISFIFO(status.st_mode)) {
        return FIFO_WITHOUT_READER;
    }
    return error;
}

int write_to(const char* path, const char* bytes, std::size_t size) {
    int fd = -1;
    int error = ask_the_kernel(path, 0, fd);
    if (error == ENOENT) {
        return write_new(path, bytes, size);
    }
    if (error != 0) {
        return error;
    }
    struct stat status {};
    if (!status_of(fd, status)) {
        return close_keeping(fd, errno);
    }
    if (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode)) {
        // Asked once more as a shell's '>' asks (O_CREAT on a file that
        // exists): the rules on others' files and FIFOs in shared sticky
        // folders apply only to such an open.
        int as_shell = -1;
        error = ask_the_kernel(path, O_CREAT, as_shell);
        if (error != 0) {
            return close_keeping(fd, error);
        }
        struct stat again {};
        if (!status_of(as_shell, again) || !same_inode(status, again)) {
            error = EAGAIN;  // the name changed hands meanwhile
        }
        close_file(as_shell);
        if (error != 0) {
            return close_keeping(fd, error);
        }
    }
    if (!S_ISREG(status.st_mode)) {
        return close_keeping(fd, write_in_place(fd, bytes, size));
    }
    if (status.st_nlink > 1) {
        return close_keeping(fd, write_over(fd, bytes, size));
    }
    Path target{};
    error = follow_links(path, target);
    struct stat resolved {};
    if (error == 0 &&
        (!status_at(target.text.data(), true, resolved) || !same_inode(status, resolved))) {
        error = EAGAIN;  // a link changed meanwhile
    }
    if (error == 0) {
        error = replace(target.text.data(), fd, &status, bytes, size);
    }
    return close_keeping(fd, error);
}

// Sets the signal's action to ignore; the previous action into previous.
// (The action's mask of signals held while a handler runs stays as made:
// an ignored signal runs none.)
void ignore_signal(int signal, struct sigaction* previous) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;  // NOLINT(cppcoreguidelines-pro-type-union-access)
    sigaction(signal, &ignore, previous);
}

}  // namespace

FileResult write_file(const char* path, const char* bytes, std::size_t size) {
    // Past a file-size limit the write then fails with EFBIG, and to a
    // FIFO whose reader has gone with EPIPE, and the message says so,
    // instead of a signal ending the process.
    struct sigaction previous_xfsz {};
    struct sigaction previous_pipe {};
    ignore_signal(SIGXFSZ, &previous_xfsz);
    ignore_signal(SIGPIPE, &previous_pipe);
    const int error = write_to(path, bytes, size);
    sigaction(SIGPIPE, &previous_pipe, nullptr);
    sigaction(SIGXFSZ, &previous_xfsz, nullptr);
    if (error == FIFO_WITHOUT_READER) {
        return file_error(ENXIO, NO_READER);
    }
    return file_error(error);
}

bool same_file(const char* a, const char* b) {
    if (same_text(a, b)) {
        return true;
    }
    struct stat first {};
    struct stat second {};
    return status_at(a, true, first) && status_at(b, true, second) && same_inode(first, second);
}

bool writes_to_stream_file(const char* path, std::FILE* stream) {
    struct stat file {};
    struct stat target {};
    return status_of(fileno(stream), file) && S_ISREG(file.st_mode) &&
           status_at(path, true, target) && same_inode(file, target);
}

SystemCalls& system_calls() { return calls(); }

void answer_write_signals_as_errors() {
    ignore_signal(SIGPIPE, nullptr);
    ignore_signal(SIGXFSZ, nullptr);
}

}  // namespace cwcalc
