// Writing a file the way the system's own tools do, and no write that the
// system itself would refuse.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>

namespace cwcalc {

// How a write ended. system_error is 0 on success, else the C library's
// error number for the reason (EISDIR for a directory, also on Windows);
// reason holds the system's own words for it ("no reader" for a FIFO that
// nobody reads, ENXIO).
struct FileResult {
    int system_error;
    std::array<char, 200> reason;
};

// Writes size bytes to the file at path (UTF-8), as a shell's '>' would
// allow it and as cp, install and a careful editor write:
//   - an existing target is first opened for writing through the path as
//     given (no create, no truncate, without waiting), so that the
//     system's own rules decide: permission bits, read-only and immutable
//     files, protected links, FIFOs and files in shared sticky folders. A
//     refusal is returned with the system's reason and nothing is written;
//   - a new or regular file gets its content as an unnamed file in its
//     folder, synced, which is named only when complete and then renamed
//     over the old one in one step (a SIGKILL between the two, which no
//     process can hold off, leaves it whole under its short-lived name;
//     where the system has no unnamed files, a temporary ".cwcalc-" and
//     six random characters, removed on any failure); every signal that
//     can be held waits while such a name exists; an existing file's mode,
//     owner, group and extended attributes (access control lists among
//     them) are kept;
//   - a regular file with more than one hard link is written in place,
//     after the content is complete, then truncated to it and synced, so
//     that every link sees the new content;
//   - a symbolic link stays: the file it leads to is written (or created);
//   - a character device, FIFO or socket is written in place, never
//     replaced; a FIFO without a reader fails at once (ENXIO, "no
//     reader") instead of waiting for one;
//   - a directory, or a link to one, is refused with EISDIR.
// The folder is synced after the rename. A write past a file-size limit
// fails with EFBIG and one to a FIFO whose reader has gone with EPIPE,
// instead of a signal ending the process. On any failure the old file is
// kept (a multi-link file as far as the system let it be written).
FileResult write_file(const char* path, const char* bytes, std::size_t size);

// The system's words for a C library error number, as write_file gives them,
// or reason instead where given (cut to fit); no words for 0.
FileResult file_error(int system_error, const char* reason = nullptr);

// Whether paths a and b would write one file: the same text, or names of
// one existing file through links (the same device and inode; on Windows
// the same volume and file index). False when either does not exist and
// the texts differ.
bool same_file(const char* a, const char* b);

// Whether path names the regular file that stream writes to (standard
// output sent to a file by the shell, for one); false for a terminal, a
// pipe or a device, and when path does not exist.
bool writes_to_stream_file(const char* path, std::FILE* stream);

// Makes the signals that a failed write raises (a reader gone, a file-size
// limit) return as write errors instead (EPIPE, EFBIG), for every output,
// standard output included. Nothing to do on Windows, whose writes fail
// with an error already.
void answer_write_signals_as_errors();

}  // namespace cwcalc
