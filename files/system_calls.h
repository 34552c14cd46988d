// The system calls of the POSIX file writer through which a test may put a
// fault in its way (no unnamed files, an attribute or a close that fails)
// and see the order of the steps: each entry, while empty as it starts,
// is the system's own call. The program never sets one.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace cwcalc {

struct SystemCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*fsetxattr)(int fd, const char* name, const void* value, std::size_t size, int flags);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*linkat)(int from_folder, const char* from, int to_folder, const char* to, int flags);
};

// The writer's calls: every entry empty (the system's own) until set; the
// same table for the whole process.
SystemCalls& system_calls();

}  // namespace cwcalc
