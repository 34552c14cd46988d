// Writing a file the way the system's own tools do.
#pragma once

#include <array>
#include <cstddef>

namespace cwcalc {

// How a write ended. system_error is 0 on success, else the C library's
// error number for the reason (EISDIR for a directory, also on Windows);
// reason holds the system's own words for it.
struct FileResult {
    int system_error;
    std::array<char, 200> reason;
};

// Writes size bytes to the file at path (UTF-8), as cp, install and an
// editor's save do:
//   - a new or regular file is written to a temporary file (".cwcalc-" and
//     six random characters) in its folder, synced, and renamed over it in
//     one step; an existing file's mode, owner and group are kept;
//   - a symbolic link stays: the file it leads to is written (or created);
//   - a character device, FIFO or socket is written in place, never
//     replaced;
//   - a directory, or a link to one, is refused with EISDIR.
// The folder is synced after the rename. A write past a file-size limit
// fails with EFBIG instead of ending the process. On any failure the old
// file is kept and no temporary file is left behind.
FileResult write_file(const char* path, const char* bytes, std::size_t size);

// The system's words for a C library error number, as write_file gives them.
FileResult file_error(int system_error);

}  // namespace cwcalc
